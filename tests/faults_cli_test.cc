// Every program under the faults and signals of a POSIX system: a file size
// limit (set in the child with setrlimit), a console pipe without a reader,
// FIFOs as source and destination, destinations reached through symbolic
// links or standard output's names, and SIGINT, SIGTERM, SIGHUP, SIGQUIT or
// SIGKILL in the middle of a run. What each must leave: no half-written
// destination and nothing of an older one, the source as it was, and a
// status that tells of the failure. Every child that could hang is killed
// after a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// A text for wordsquash whose rewrite is some 100 kB long.
std::string Text() {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += "line" + std::to_string(i) + ": dc.b \"the cat sat on the mat\",0\n";
  }
  return text;
}

// Sources of every program in one folder, with what an ordinary run writes.
class FaultsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "bytes", test::RandomBytes(100000, 256, 21));
    test::WriteFile(dir_ / "text", Text());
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

// A destination named /dev/stdout, /dev/fd/1 or /proc/self/fd/1 is standard
// output as the shell set it up: `>>` appends behind what the file held, and
// the report lines follow in the same stream (wordsquash's report comes
// first, as it is printed before the destination is written). Standard
// output that is the source itself is refused: see open_errors_cli_test.cc.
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
  for (const auto& c : kCases) {
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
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

}  // namespace
