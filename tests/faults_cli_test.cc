// Every program under the faults and signals of a POSIX system: a file size
// limit (set in the child with setrlimit), a console pipe without a reader,
// FIFOs as source and destination, and SIGINT or SIGTERM in the middle of a
// run. What each must leave: no half-written destination, the source as it
// was, and a status that tells of the failure. Every child that could hang
// is killed after a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_util.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr int kSpritesliceFailed = 666 & 0xff;

struct Limits {
  rlim_t file_size = RLIM_INFINITY;  // RLIMIT_FSIZE of the child
  bool console_closed = false;       // standard output: a pipe nobody reads
};

struct Ended {
  int status = -1;  // exit status, or -1 when a signal ended the program
  int signal = 0;   // the signal that ended it, or 0
  std::string out;  // standard output
};

// A program started with its standard output on a pipe, standard input and
// standard error on the null device, and SIGINT and SIGTERM at their default
// actions whatever the test runner left them at.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, Limits limits = {}) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // Only calls that are safe between fork() and exec().
      if (limits.file_size != RLIM_INFINITY) {
        struct rlimit limit = {limits.file_size, limits.file_size};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 2);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    if (limits.console_closed) {
      close(out[0]);
    } else {
      out_ = out[0];
    }
  }
  ~Child() {
    if (pid_ > 0) Wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  void Signal(int signal_number) { kill(pid_, signal_number); }

  // Collects standard output and waits for the end; a program still running
  // after the timeout is killed and fails the test.
  Ended Wait() {
    Ended ended;
    const auto deadline = Clock::now() + kTimeout;
    bool timed_out = false;
    while (out_ >= 0 && !timed_out) {
      struct pollfd p = {out_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char chunk[4096];
        ssize_t got = read(out_, chunk, sizeof chunk);
        if (got <= 0) break;
        ended.out.append(chunk, static_cast<size_t>(got));
      }
      timed_out = Clock::now() > deadline;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    int wstatus = 0;
    while (waitpid(pid_, &wstatus, WNOHANG) == 0) {
      if (timed_out || Clock::now() > deadline) {
        timed_out = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &wstatus, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    EXPECT_FALSE(timed_out) << "the program did not end within the timeout";
    if (WIFEXITED(wstatus)) ended.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) ended.signal = WTERMSIG(wstatus);
    return ended;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

Ended RunChild(const std::string& program, const std::vector<std::string>& args,
               Limits limits = {}) {
  Child child(program, args, limits);
  EXPECT_TRUE(child.started());
  return child.Wait();
}

// The names in `dir`, so that a test sees a leftover file of any name.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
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
    names_ = Names(dir_.path());
  }

  // A file size limit below every destination's length.
  static constexpr size_t kLimit = 4096;
  test::TempDir dir_;
  std::vector<std::string> names_;  // the folder before a test's run
};

// The limit fails the write (EFBIG) instead of killing the program (SIGXFSZ):
// the user sees the write error, and the half-written destination goes.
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
    SCOPED_TRACE(c.program);
    Ended r = RunChild(c.program, {dir_ / c.source, dir_ / "out"}, {.file_size = kLimit});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(EndsWith(r.out, c.out_ends_with)) << r.out;
    EXPECT_EQ(Names(dir_.path()), names_);  // no "out", no other leftover
  }
}

// spriteslice's destination may be its source: the band file then replaces
// the source whole, with the source's permissions, or not at all.
TEST_F(FaultsCliTest, SpritesliceReplacesItsSourceOnlyWhenComplete) {
  const std::string blocks = test::ReadFile(dir_ / "blocks");
  const std::string band = test::ReadFile(dir_ / "band");
  ASSERT_TRUE(test::SymLink(dir_ / "blocks", dir_ / "link"));
  names_ = Names(dir_.path());

  // Too long for the limit: the source stays, and nothing is left beside it.
  Ended r = RunChild(SPRITESLICE, {dir_ / "blocks", dir_ / "blocks"}, {.file_size = kLimit});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, kSpritesliceFailed);
  EXPECT_EQ(test::ReadFile(dir_ / "blocks"), blocks);
  EXPECT_EQ(Names(dir_.path()), names_);

  static const struct {
    const char* name;
    const char* destination;
  } kCases[] = {{"the same name", "blocks"}, {"a symbolic link to it", "link"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir_ / "blocks", blocks);
    ASSERT_EQ(chmod((dir_ / "blocks").c_str(), 0640), 0);
    r = RunChild(SPRITESLICE, {dir_ / "blocks", dir_ / c.destination});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "256 sprites processed.\n");
    EXPECT_EQ(test::ReadFile(dir_ / "blocks"), band);
    EXPECT_EQ(test::FileMode(dir_ / "blocks"), 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link"));
    EXPECT_EQ(Names(dir_.path()), names_);
  }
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
  Ended r = RunChild(SPRITESLICE, {dir_ / "blocks", fifo});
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
    Ended r = RunChild(c.program, {dir_ / c.source, dir_ / "out"}, {.console_closed = true});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(test::ReadFile(dir_ / "out") == test::ReadFile(dir_ / c.reference));
  }
}

// SIGINT or SIGTERM while the program waits for more of a FIFO source: the
// destination it has opened goes, and the program ends by the signal.
TEST_F(FaultsCliTest, InterruptRemovesTheHalfWrittenDestination) {
  static const struct {
    const char* program;
    const char* source;
    int signal_number;
  } kCases[] = {
      {SQUASHIMG, "bytes", SIGINT},
      {SQUASHIMG, "bytes", SIGTERM},
      {UNSQUASHIMG, "packed", SIGINT},
      {UNSQUASHIMG, "packed", SIGTERM},
  };
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  names_ = Names(dir_.path());
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " " + strsignal(c.signal_number));
    const std::string out = dir_ / "out";
    Child child(c.program, {fifo, out});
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
    for (auto deadline = Clock::now() + kTimeout; !test::Exists(out) && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(test::Exists(out));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    child.Signal(c.signal_number);
    Ended r = child.Wait();
    close(writer);
    EXPECT_EQ(r.signal, c.signal_number);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Names(dir_.path()), names_);
  }
}

}  // namespace
