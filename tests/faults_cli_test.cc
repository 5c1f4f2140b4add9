// Every program under the faults and signals of a POSIX system: a file size
// limit (set in the child with setrlimit), a console pipe without a reader,
// FIFOs as source and destination, destinations reached through symbolic
// links or standard output's names, and SIGINT, SIGTERM, SIGHUP, SIGQUIT or
// SIGKILL in the middle of a run. What each must leave: no half-written
// destination and nothing of an older one, the source as it was, and a
// status that tells of the failure. Every child that could hang is killed
// after a timeout.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assembler.h"
#include "test_util.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr int kSpritesliceFailed = 666 & 0xff;

// Every child here runs under the timeout.
test::ChildOptions Options(test::ChildOptions options = {}) {
  options.timeout = kTimeout;
  return options;
}

// Waits for `child`, which must end within the timeout and write nothing on
// standard error.
test::RunResult Ended(test::Child& child) {
  test::RunResult r = child.Wait();
  EXPECT_FALSE(r.timed_out) << "the program did not end within the timeout";
  EXPECT_EQ(r.err, "");
  return r;
}

test::RunResult RunChild(const std::string& program, const std::vector<std::string>& args,
                         const test::ChildOptions& options = {}) {
  test::Child child(program, args, Options(options));
  EXPECT_TRUE(child.started());
  return Ended(child);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Sources of every program in one folder, with what an ordinary run writes.
class FaultsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "bytes", test::RandomBytes(100000, 256, 21));
    test::WriteFile(dir_ / "text", test::LabelledText(3000));  // a rewrite of some 100 kB
    test::WriteFile(dir_ / "blocks", test::RandomBytes(16384, 256, 22));
    ASSERT_EQ(RunChild(SQUASHIMG, {dir_ / "bytes", dir_ / "packed"}).status, 0);
    ASSERT_EQ(RunChild(WORDSQUASH, {dir_ / "text", dir_ / "text.out"}).status, 0);
    ASSERT_EQ(RunChild(SPRITESLICE, {dir_ / "blocks", dir_ / "band"}).status, 0);
    ASSERT_GT(test::ReadFile(dir_ / "packed").size(), kLimit);
    ASSERT_GT(test::ReadFile(dir_ / "text.out").size(), kLimit);
    ASSERT_GT(test::ReadFile(dir_ / "band").size(), kLimit);
    names_ = test::Names(dir_.path());
  }

  // A file size limit below every destination's length.
  static constexpr size_t kLimit = 4096;
  test::TempDir dir_;
  std::vector<std::string> names_;  // the folder before a test's run
};

// The limit fails the write (EFBIG) instead of killing the program (SIGXFSZ):
// the user sees the write error, and the half-written destination goes. A
// destination reached through a symbolic link is the file that the link led
// to: that file goes, and the link stays.
TEST_F(FaultsCliTest, FileSizeLimitFailsTheWriteAndRemovesTheDestination) {
  static const struct {
    const char* program;
    const char* source;
    int status;
    const char* out_ends_with;
  } kCases[] = {
      {SQUASHIMG, "bytes", 2, "outputfile write error\n"},
      {UNSQUASHIMG, "packed", 2, "outputfile write error\n"},
      {WORDSQUASH, "text", 2, "outputfile write error\n"},
      {SPRITESLICE, "blocks", kSpritesliceFailed, ""},
  };
  for (const auto& c : kCases) {
    for (bool through_link : {false, true}) {
      SCOPED_TRACE(std::string(c.program) + (through_link ? " through a link" : ""));
      std::vector<std::string> names = names_;
      if (through_link) {
        test::WriteFile(dir_ / "real", std::string(2 * kLimit, 'Z'));
        ASSERT_TRUE(test::SymLink("real", dir_ / "link"));
        names = test::Names(dir_.path());
        std::erase(names, "real");
      }
      test::RunResult r =
          RunChild(c.program, {dir_ / c.source, dir_ / (through_link ? "link" : "out")},
                   {.file_size_limit = kLimit});
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, c.status);
      EXPECT_TRUE(EndsWith(r.out, c.out_ends_with)) << r.out;
      EXPECT_EQ(test::Names(dir_.path()), names);  // no "out", no "real", no other leftover
      std::filesystem::remove(dir_ / "link");
    }
  }
}

// A read that fails once the destination is open (reading one's own memory
// at address 0 gives EIO) removes the file that a symbolic link led to.
TEST_F(FaultsCliTest, ReadErrorRemovesTheFileBehindALink) {
  if (!test::CanOpen("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  for (const char* program : {SQUASHIMG, UNSQUASHIMG}) {
    SCOPED_TRACE(program);
    test::WriteFile(dir_ / "real", std::string(100000, 'Z'));
    ASSERT_TRUE(test::SymLink("real", dir_ / "link"));
    test::RunResult r = RunChild(program, {"/proc/self/mem", dir_ / "link"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "Inputfile read error\n");
    EXPECT_FALSE(test::Exists(dir_ / "real"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link"));
    std::filesystem::remove(dir_ / "link");
  }
}

// spriteslice's destination may be its source: the band file then replaces
// the source whole, with the source's permissions, or not at all.
TEST_F(FaultsCliTest, SpritesliceReplacesItsSourceOnlyWhenComplete) {
  const std::string blocks = test::ReadFile(dir_ / "blocks");
  const std::string band = test::ReadFile(dir_ / "band");
  ASSERT_TRUE(test::SymLink(dir_ / "blocks", dir_ / "link"));
  names_ = test::Names(dir_.path());

  // Too long for the limit: the source stays, and nothing is left beside it.
  test::RunResult r =
      RunChild(SPRITESLICE, {dir_ / "blocks", dir_ / "blocks"}, {.file_size_limit = kLimit});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, kSpritesliceFailed);
  EXPECT_EQ(test::ReadFile(dir_ / "blocks"), blocks);
  EXPECT_EQ(test::Names(dir_.path()), names_);

  // The longest names a file system takes (255 bytes) leave no room for a
  // suffix: the new file's name does not depend on the source's.
  const std::string long_name(250, 'n');
  static const struct {
    const char* name;
    bool long_source;
    const char* destination;  // nullptr: the source's name
  } kCases[] = {
      {"the same name", false, nullptr},
      {"a symbolic link to it", false, "link"},
      {"a name of 250 bytes", true, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir_ / (c.long_source ? long_name : "blocks");
    test::WriteFile(source, blocks);
    names_ = test::Names(dir_.path());
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    r = RunChild(SPRITESLICE, {source, c.destination ? dir_ / c.destination : source});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "256 sprites processed.\n");
    EXPECT_EQ(test::ReadFile(source), band);
    EXPECT_EQ(test::FileMode(source), 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link"));
    EXPECT_EQ(test::Names(dir_.path()), names_);
  }
}

// The replacement of `spriteslice f f` keeps the source's owner and group as
// well as its mode. Only root may give a file to another user.
TEST_F(FaultsCliTest, SpritesliceReplacementKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the file to another user";
  const std::string source = dir_ / "blocks";
  const uid_t owner = 65534;  // nobody
  const gid_t group = 65534;
  ASSERT_EQ(chown(source.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(source.c_str(), 0604), 0);
  test::RunResult r = RunChild(SPRITESLICE, {source, source});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(test::ReadFile(source), test::ReadFile(dir_ / "band"));
  struct stat st;
  ASSERT_EQ(stat(source.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(test::Names(dir_.path()), names_);
}

// The band file is opened for writing only: a FIFO waits for its reader and
// gets every byte, and a file that may only be written takes it.
TEST_F(FaultsCliTest, SpritesliceWritesAFifoAndAWriteOnlyFile) {
  const std::string band = test::ReadFile(dir_ / "band");
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::atomic<bool> read_all = false;
  std::thread reader([&] {
    // The reader comes late: the program must wait for it, not write into a
    // FIFO that it holds open itself, whose bytes go nowhere when it closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int fd = open(fifo.c_str(), O_RDONLY);
    if (fd >= 0) {
      char chunk[4096];
      ssize_t got;
      while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        received.append(chunk, static_cast<size_t>(got));
      }
      close(fd);
    }
    read_all = true;
  });
  test::RunResult r = RunChild(SPRITESLICE, {dir_ / "blocks", fifo});
  // A program that never waited for the reader leaves it waiting for a
  // writer: one that writes nothing lets it go.
  for (auto deadline = Clock::now() + kTimeout; !read_all && Clock::now() < deadline;) {
    int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) close(release);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reader.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(received.size(), band.size());
  EXPECT_TRUE(received == band);

  const std::string write_only = dir_ / "write_only";
  test::WriteFile(write_only, "old content");
  ASSERT_EQ(chmod(write_only.c_str(), 0200), 0);
  r = RunChild(SPRITESLICE, {dir_ / "blocks", write_only});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(chmod(write_only.c_str(), 0600), 0);
  EXPECT_TRUE(test::ReadFile(write_only) == band);
}

// A console line that cannot be written (EPIPE, with SIGPIPE ignored) does
// not stop the run: the destination is written whole and kept, and the
// status is that of a failure.
TEST_F(FaultsCliTest, LostConsoleLineFailsTheRunButKeepsTheDestination) {
  static const struct {
    const char* program;
    const char* source;
    const char* reference;
    int status;
  } kCases[] = {
      {WORDSQUASH, "text", "text.out", 2},
      {SPRITESLICE, "blocks", "band", kSpritesliceFailed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    test::RunResult r =
        RunChild(c.program, {dir_ / c.source, dir_ / "out"}, {.console_closed = true});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(test::ReadFile(dir_ / "out") == test::ReadFile(dir_ / c.reference));
  }
}

// A signal while the program waits for more of a FIFO source, over an
// existing destination longer than the output: a signal that the program
// catches (Ctrl-C, kill, Ctrl-\\, a lost terminal) removes the destination it
// has opened, the file behind a symbolic link included, and the program ends
// by the signal. SIGKILL cannot be caught: the destination, emptied when it
// was opened, holds a part of the new output and nothing of the older file.
TEST_F(FaultsCliTest, SignalLeavesNothingOfTheOlderFile) {
  static const struct {
    const char* program;
    const char* source;
    const char* output;  // what a whole run writes
    int signal_number;
    bool through_link;  // the destination: a link to the file that is written
  } kCases[] = {
      {SQUASHIMG, "bytes", "packed", SIGINT, false},
      {SQUASHIMG, "bytes", "packed", SIGTERM, false},
      {SQUASHIMG, "bytes", "packed", SIGHUP, false},
      {SQUASHIMG, "bytes", "packed", SIGQUIT, false},
      {SQUASHIMG, "bytes", "packed", SIGKILL, false},
      {UNSQUASHIMG, "packed", "bytes", SIGINT, false},
      {UNSQUASHIMG, "packed", "bytes", SIGHUP, false},
      {UNSQUASHIMG, "packed", "bytes", SIGKILL, false},
      {SQUASHIMG, "bytes", "packed", SIGINT, true},
      {UNSQUASHIMG, "packed", "bytes", SIGTERM, true},
  };
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string older(300000, 'Z');
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " " + strsignal(c.signal_number) +
                 (c.through_link ? " through a link" : ""));
    const std::string out = dir_ / "out";
    test::WriteFile(out, older);
    if (c.through_link) {
      ASSERT_TRUE(test::SymLink("out", dir_ / "link"));
    }
    names_ = test::Names(dir_.path());
    test::Child child(c.program, {fifo, dir_ / (c.through_link ? "link" : "out")}, Options());
    ASSERT_TRUE(child.started());
    // The program opens the FIFO for reading; until then opening it for
    // writing without waiting fails.
    int writer = -1;
    for (auto deadline = Clock::now() + kTimeout; writer < 0 && Clock::now() < deadline;) {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(writer, 0);
    // Half the source, then the program waits for the rest.
    const std::string source = test::ReadFile(dir_ / c.source);
    ssize_t put = write(writer, source.data(), std::min<size_t>(source.size() / 2, 32768));
    EXPECT_GT(put, 0);
    // The destination is opened just after the source: wait until the older
    // file is gone from it, or a while.
    for (auto deadline = Clock::now() + std::chrono::seconds(2);
         test::ReadFile(out).size() == older.size() && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    child.Signal(c.signal_number);
    test::RunResult r = Ended(child);
    close(writer);
    EXPECT_EQ(r.signal, c.signal_number);
    EXPECT_EQ(r.out, "");
    if (c.signal_number == SIGKILL) {
      const std::string left = test::ReadFile(out);
      EXPECT_TRUE(test::ReadFile(dir_ / c.output).starts_with(left))
          << left.size() << " bytes left, first difference at "
          << test::FirstDifference(left, test::ReadFile(dir_ / c.output));
      std::filesystem::remove(out);
    } else {
      std::erase(names_, "out");
      EXPECT_EQ(test::Names(dir_.path()), names_);
    }
    std::filesystem::remove(dir_ / "link");
  }
}

// A destination that is standard output, under any name (/dev/stdout and
// its like, names of them that differ, a symbolic link to one, or the file
// that the shell opened as standard output), is standard output as the
// shell set it up: `>>` appends behind what the file held, and the report
// lines follow in the same stream (wordsquash's report comes first, as it
// is printed before the destination is written). Standard output that is
// the source itself is refused: see open_errors_cli_test.cc.
TEST_F(FaultsCliTest, StandardOutputByNameIsWrittenWhereItStands) {
  const std::string report = RunChild(WORDSQUASH, {dir_ / "text", dir_ / "text.out"}).out;
  static const struct {
    const char* program;
    const char* source;
    const char* output;
    bool report_first;  // wordsquash's report comes before the output
    const char* after;  // the lines that come after it
  } kCases[] = {
      {SQUASHIMG, "bytes", "packed", false, ""},
      {UNSQUASHIMG, "packed", "bytes", false, ""},
      {WORDSQUASH, "text", "text.out", true, ""},
      {SPRITESLICE, "blocks", "band", false, "256 sprites processed.\n"},
  };
  const std::string log = dir_ / "log";
  ASSERT_TRUE(test::SymLink("/dev/stdout", dir_ / "stdout.link"));
  std::vector<std::string> names = {"/dev/stdout",       "/dev/fd/1",     "/proc/self/fd/1",
                                    "/dev//stdout",      "/dev/./stdout", log,
                                    dir_ / "stdout.link"};
  if (test::Exists("/proc/thread-self")) names.push_back("/proc/thread-self/fd/1");
  for (const auto& c : kCases) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(c.program) + " " + name);
      test::WriteFile(log, "HEADER\n");
      const std::string command = std::string(c.program) + " " + (dir_ / c.source) + " " + name;
      test::RunResult r = RunChild("/bin/sh", {"-c", command + " >>" + log});
      EXPECT_EQ(r.status, 0);
      const std::string expected =
          "HEADER\n" + (c.report_first ? report : "") + test::ReadFile(dir_ / c.output) + c.after;
      EXPECT_TRUE(test::ReadFile(log) == expected)
          << "first difference at " << test::FirstDifference(test::ReadFile(log), expected);
    }
  }
}

// The file layer against the faults of a second signal, a name that
// cannot be removed, closed standard streams, signals at the edges of the
// watch, deep folders and two runs on one destination. Each shows its fault
// on a build without the mending.

// Whether the child `pid` has not ended yet; it stays to be waited for.
bool Running(pid_t pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// Starts `program` on the FIFO `fifo` as its source and `out`, an existing
// file, as its destination, hands it half of `source`, and returns the
// writing end once the older file is gone from `out`: the destination is
// watched (and locked) by then. -1 when the program did not get there.
int StartOnFifo(const std::string& fifo, const std::string& out, const std::string& source) {
  int writer = -1;
  for (auto deadline = Clock::now() + kTimeout; writer < 0 && Clock::now() < deadline;) {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (writer < 0) return -1;
  fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) & ~O_NONBLOCK);  // writes wait for the reader
  if (write(writer, source.data(), std::min<size_t>(source.size() / 2, 32768)) <= 0) {
    close(writer);
    return -1;
  }
  struct stat st;
  for (auto deadline = Clock::now() + kTimeout;
       stat(out.c_str(), &st) == 0 && st.st_size != 0 && Clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return writer;
}

// Two signals close together, as timeout(1) sends them (to the program and
// then to its group) or a double Ctrl-C: the second, of either kind, never
// ends the program before the first has removed the destination, also when
// it comes just as the first is delivered.
TEST_F(FaultsCliTest, SecondSignalWaitsForTheRemoval) {
  static const struct {
    int first;
    int second;
  } kCases[] = {
      {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP}, {SIGQUIT, SIGQUIT}, {SIGINT, SIGTERM},
  };
  constexpr int kRounds = 10;
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = dir_ / "out";
  const std::string source = test::ReadFile(dir_ / "bytes");
  names_ = test::Names(dir_.path());
  for (const auto& c : kCases) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::string(strsignal(c.first)) + " and " + strsignal(c.second) + ", round " +
                   std::to_string(round));
      test::WriteFile(out, "older");
      test::Child child(SQUASHIMG, {fifo, out}, Options());
      ASSERT_TRUE(child.started());
      int writer = StartOnFifo(fifo, out, source);
      // The second signal again and again until the program has ended, so
      // that one comes while the first is being delivered.
      child.Signal(c.first);
      for (auto deadline = Clock::now() + kTimeout;
           Running(child.pid()) && Clock::now() < deadline;) {
        child.Signal(c.second);
      }
      test::RunResult r = Ended(child);
      if (writer >= 0) close(writer);
      ASSERT_GE(writer, 0);
      EXPECT_TRUE(r.signal == c.first || r.signal == c.second) << r.signal;
      ASSERT_EQ(test::Names(dir_.path()), names_);  // no "out"
    }
  }
}

// A failed run cuts its destination to length 0 before it removes it: a
// second hard link, and a name in a folder where it cannot be removed, hold
// nothing of the new output.
TEST_F(FaultsCliTest, FailureLeavesNoPartOfTheOutputUnderAnyName) {
  static const struct {
    const char* program;
    const char* source;
    int status;
  } kPrograms[] = {
      {SQUASHIMG, "bytes", 2},
      {UNSQUASHIMG, "packed", 2},
      {WORDSQUASH, "text", 2},
      {SPRITESLICE, "blocks", kSpritesliceFailed},
  };
  // Root may remove a name from any folder.
  const bool folder_binds = geteuid() != 0;
  const std::string locked = dir_ / "locked";
  ASSERT_TRUE(test::MakeDir(locked));
  for (const auto& p : kPrograms) {
    for (bool hard_link : {true, false}) {
      if (!hard_link && !folder_binds) continue;
      SCOPED_TRACE(std::string(p.program) + (hard_link ? ", a second hard link" : ", mode 0555"));
      const std::string out = hard_link ? dir_ / "out" : locked + "/out";
      test::WriteFile(out, std::string(3 * kLimit, 'Z'));
      if (hard_link) {
        ASSERT_TRUE(test::HardLink(out, dir_ / "keep"));
      }
      ASSERT_EQ(chmod(locked.c_str(), hard_link ? 0755 : 0555), 0);
      test::RunResult r = RunChild(p.program, {dir_ / p.source, out}, {.file_size_limit = kLimit});
      ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
      EXPECT_EQ(r.status, p.status);
      EXPECT_EQ(test::Exists(out), !hard_link);
      EXPECT_EQ(test::ReadFile(hard_link ? dir_ / "keep" : out), "");
      std::filesystem::remove(dir_ / "keep");
      std::filesystem::remove(out);
    }
  }
}

// With standard input and output closed at the start, the destination does
// not take descriptor 1 and is not taken for standard output: the messages
// go nowhere, and a failure removes the destination.
TEST_F(FaultsCliTest, ClosedStandardStreamsStayApartFromTheDestination) {
  test::WriteFile(dir_ / "bad.pck",
                  "\x82"
                  "A\x05"
                  "A");  // a literal run that ends early
  ASSERT_EQ(RunChild(UNSQUASHIMG, {dir_ / "bad.pck", dir_ / "expected"}).status, 3);
  static const struct {
    const char* program;
    const char* source;
    std::optional<uint64_t> file_size_limit;
    int status;
    const char* kept;  // what the destination must hold, or nullptr: removed
  } kCases[] = {
      {UNSQUASHIMG, "bad.pck", std::nullopt, 3, "expected"},
      {SQUASHIMG, "bytes", kLimit, 2, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    test::RunResult r = RunChild(c.program, {dir_ / c.source, dir_ / "out"},
                                 {.file_size_limit = c.file_size_limit, .streams_closed = true});
    EXPECT_EQ(r.status, c.status);
    if (c.kept != nullptr) {
      EXPECT_EQ(test::ReadFile(dir_ / "out"), test::ReadFile(dir_ / c.kept));
    } else {
      EXPECT_FALSE(test::Exists(dir_ / "out"));
    }
    std::filesystem::remove(dir_ / "out");
  }
}

// A failure never removes standard output, whatever name led to it: the
// file that a shell's `>>` opened keeps what it held, and the message.
TEST_F(FaultsCliTest, FailureKeepsStandardOutputUnderAnyName) {
  if (!test::CanOpen("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  const std::string log = dir_ / "log";
  for (const char* program : {SQUASHIMG, UNSQUASHIMG}) {
    for (const std::string& name : {std::string("/dev//stdout"), log}) {
      SCOPED_TRACE(std::string(program) + " " + name);
      test::WriteFile(log, "HEADER\n");
      test::RunResult r = RunChild(
          "/bin/sh", {"-c", std::string(program) + " /proc/self/mem " + name + " >>" + log});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(test::ReadFile(log), "HEADER\nInputfile read error\n");
    }
  }
}

// strace(1), which holds a program at a chosen system call: where the
// programs run natively, it must be installed; under qemu it would trace the
// emulator, and the test is skipped.
#if defined(TEST_PROGRAMS_UNDER_QEMU)
#define REQUIRE_STRACE() GTEST_SKIP() << "strace cannot hold a program under qemu"
#else
#define REQUIRE_STRACE() TEST_REQUIRE_TOOL(access("/usr/bin/strace", X_OK) == 0, "strace")
#endif

// strace's first arguments: its trace goes to `log`, and LeakSanitizer, in a
// checked build, stays off, as it cannot look at a traced program.
std::vector<std::string> Strace(const std::string& log) {
  return {"-o", log, "-E", "LSAN_OPTIONS=detect_leaks=0"};
}

// SIGTERM sent just as the destination comes to be, before a program
// watches it: just after the open that creates it (the second openat in
// the destination's folder, after the one that finds the folder), or for
// `spriteslice f f` just after the new file is made (at its fchown); strace
// sends it there. The signal waits until the file is watched, and then
// removes it.
TEST_F(FaultsCliTest, SignalBeforeTheWatchLeavesNoFile) {
  REQUIRE_STRACE();
  const std::string out = dir_ / "new";
  static const struct {
    const char* program;
    const char* source;
    bool same_file;       // the destination is the source
    const char* syscall;  // where the signal is sent
    int when;             // at which of its calls
  } kCases[] = {
      {SQUASHIMG, "bytes", false, "openat", 2},
      {WORDSQUASH, "text", false, "openat", 2},
      {SPRITESLICE, "blocks", false, "openat", 2},
      {SPRITESLICE, "blocks", true, "fchown", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + (c.same_file ? " on itself" : ""));
    const std::string source = dir_ / c.source;
    const std::string destination = c.same_file ? source : out;
    const std::string before = test::ReadFile(source);
    std::vector<std::string> args = Strace("/dev/null");
    args.insert(args.end(), {"-e", std::string("inject=") + c.syscall +
                                       ":signal=SIGTERM:when=" + std::to_string(c.when)});
    if (!c.same_file) args.insert(args.end(), {"-P", dir_.path()});
    args.insert(args.end(), {c.program, source, destination});
    test::RunResult r = RunChild("/usr/bin/strace", args);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(test::ReadFile(source), before);
    EXPECT_EQ(test::Names(dir_.path()), names_);  // no "new", no ".spriteslice-XXXXXX"
  }
}

// SIGTERM while a failed run removes its destination, between the check of
// what its place names and the removal (strace sends it at that check, the
// last stat call before the unlink, found by a first run): the program
// ends by the signal only once the file is gone.
TEST_F(FaultsCliTest, SignalDuringTheRemovalLeavesNoFile) {
  REQUIRE_STRACE();
  static const struct {
    const char* program;
    const char* source;
  } kCases[] = {
      {SQUASHIMG, "bytes"}, {UNSQUASHIMG, "packed"}, {WORDSQUASH, "text"}, {SPRITESLICE, "blocks"}};
  const std::string log = dir_ / "strace.log";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    const std::vector<std::string> run = {c.program, dir_ / c.source, dir_ / "out"};
    std::vector<std::string> args = Strace(log);
    args.insert(args.end(), {"-e", "trace=%%stat,unlink,unlinkat"});
    args.insert(args.end(), run.begin(), run.end());
    ASSERT_GT(RunChild("/usr/bin/strace", args, {.file_size_limit = kLimit}).status, 0);
    // The last stat call before the unlink, by its name and its count.
    std::string syscall;
    std::vector<std::string> lines;
    std::string text = test::ReadFile(log);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = text.substr(at, end - at);
      if (line.starts_with("unlink")) break;
      if (line.find("stat") < line.find('(')) lines.push_back(line.substr(0, line.find('(')));
    }
    ASSERT_FALSE(lines.empty()) << text;
    syscall = lines.back();
    const auto count = std::count(lines.begin(), lines.end(), syscall);
    std::filesystem::remove(log);
    args = Strace("/dev/null");
    args.insert(args.end(),
                {"-e", "trace=" + syscall, "-e",
                 "inject=" + syscall + ":signal=SIGTERM:when=" + std::to_string(count)});
    args.insert(args.end(), run.begin(), run.end());
    test::RunResult r = RunChild("/usr/bin/strace", args, {.file_size_limit = kLimit});
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(test::Names(dir_.path()), names_);  // no "out"
  }
}

// A chain of folders below `parent` whose path is longer than PATH_MAX;
// removes it, and what it holds, when it goes (std::filesystem cannot).
class DeepFolder {
 public:
  explicit DeepFolder(const std::string& parent) {
    int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t length = parent.size(); fd >= 0 && length <= PATH_MAX; length += kName.size() + 1) {
      folders_.push_back(fd);
      if (mkdirat(fd, kName.c_str(), 0700) != 0) return;
      fd = openat(fd, kName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd >= 0) folders_.push_back(fd);
  }
  ~DeepFolder() {
    for (size_t i = folders_.size(); i-- > 1;) {
      int listing = dup(folders_[i]);
      if (DIR* d = fdopendir(listing)) {
        while (dirent* e = readdir(d)) {
          if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            unlinkat(folders_[i], e->d_name, 0);
          }
        }
        closedir(d);
      }
      close(folders_[i]);
      unlinkat(folders_[i - 1], kName.c_str(), AT_REMOVEDIR);
    }
    if (!folders_.empty()) close(folders_[0]);
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;
  // The deepest folder, open; -1 when it could not be made.
  int fd() const { return folders_.size() > 1 ? folders_.back() : -1; }

 private:
  const std::string kName = std::string(200, 'd');
  std::vector<int> folders_;
};

// In a working folder deeper than PATH_MAX, where realpath() fails: a
// failure removes the file that a symbolic link led to, and
// `spriteslice f f` replaces its source.
TEST_F(FaultsCliTest, DeepWorkingFolderIsNoLimit) {
  DeepFolder deep(dir_.path());
  ASSERT_GE(deep.fd(), 0);
  auto write_there = [&](const char* name, const std::string& bytes) {
    int fd = openat(deep.fd(), name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  };
  auto read_there = [&](const char* name) {
    std::string bytes;
    int fd = openat(deep.fd(), name, O_RDONLY | O_CLOEXEC);
    char chunk[4096];
    for (ssize_t got; fd >= 0 && (got = read(fd, chunk, sizeof chunk)) > 0;) {
      bytes.append(chunk, static_cast<size_t>(got));
    }
    if (fd >= 0) close(fd);
    return bytes;
  };
  struct stat st;

  write_there("real", "older");
  ASSERT_EQ(symlinkat("real", deep.fd(), "link"), 0);
  test::RunResult r = RunChild(SQUASHIMG, {dir_ / "bytes", "link"},
                               {.file_size_limit = kLimit, .working_folder = deep.fd()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(fstatat(deep.fd(), "real", &st, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_EQ(fstatat(deep.fd(), "link", &st, AT_SYMLINK_NOFOLLOW), 0);

  write_there("blocks", test::ReadFile(dir_ / "blocks"));
  r = RunChild(SPRITESLICE, {"blocks", "blocks"}, {.working_folder = deep.fd()});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(read_there("blocks") == test::ReadFile(dir_ / "band"));
}

// Whether /proc/locks shows `pid` waiting for a lock (Linux).
bool WaitsForALock(pid_t pid) {
  const std::string locks = test::ReadFile("/proc/locks");
  std::string waiting(1, ' ');
  waiting.append(std::to_string(pid)).push_back(' ');
  for (size_t at = 0, end; (end = locks.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = locks.substr(at, end - at);
    if (line.find("->") != std::string::npos && line.find(waiting) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Two runs on one destination: the second waits for the first, which holds
// the destination's lock while it waits for its source, and then writes its
// own output whole. Both succeed.
TEST_F(FaultsCliTest, SecondRunOnOneDestinationWaitsForTheFirst) {
  if (!test::CanOpen("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
  test::WriteFile(dir_ / "small", test::RandomBytes(1000, 256, 23));
  ASSERT_EQ(RunChild(SQUASHIMG, {dir_ / "small", dir_ / "small.pck"}).status, 0);
  static const struct {
    const char* program;
    const char* first;   // the first run's source, handed over through a FIFO
    const char* second;  // the second run's, shorter
    const char* output;  // what the second run writes
  } kCases[] = {
      {SQUASHIMG, "bytes", "small", "small.pck"},
      {UNSQUASHIMG, "packed", "small.pck", "small"},
  };
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = dir_ / "out";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    test::WriteFile(out, "older");
    const std::string first_source = test::ReadFile(dir_ / c.first);
    test::Child first(c.program, {fifo, out}, Options());
    ASSERT_TRUE(first.started());
    int writer = StartOnFifo(fifo, out, first_source);
    ASSERT_GE(writer, 0);
    test::Child second(c.program, {dir_ / c.second, out}, Options());
    ASSERT_TRUE(second.started());
    // Until the second run waits for the lock, or has ended without.
    for (auto deadline = Clock::now() + kTimeout;
         Running(second.pid()) && !WaitsForALock(second.pid()) && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const size_t half = std::min<size_t>(first_source.size() / 2, 32768);
    EXPECT_EQ(write(writer, first_source.data() + half, first_source.size() - half),
              static_cast<ssize_t>(first_source.size() - half));
    close(writer);
    EXPECT_EQ(Ended(first).status, 0);
    EXPECT_EQ(Ended(second).status, 0);
    EXPECT_TRUE(test::ReadFile(out) == test::ReadFile(dir_ / c.output))
        << "first difference at "
        << test::FirstDifference(test::ReadFile(out), test::ReadFile(dir_ / c.output));
  }
}

}  // namespace
