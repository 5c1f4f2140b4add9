// Every program where the lock and the watch of its destination meet the
// system: descriptors that run out, a system call that fails at any of its
// calls (strace's fault injection), a lock taken while the name moves on, a
// run that the caller's own lock would hold for ever, standard output on a
// socket, and `spriteslice f f` on a device, a FIFO or a file that another
// run writes. What each must end with: its whole output and status 0, or
// its failure status and no byte of new output under the destination's
// name. Linux: /proc/locks, /proc/self/fdinfo and strace show the moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assembler.h"
#include "test_util.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr int kSpritesliceFailed = 666 & 0xff;

#if defined(TEST_PROGRAMS_UNDER_QEMU)
#define REQUIRE_STRACE() GTEST_SKIP() << "strace cannot hold a program under qemu"
#else
#define REQUIRE_STRACE() TEST_REQUIRE_TOOL(access("/usr/bin/strace", X_OK) == 0, "strace")
#endif

// strace's first arguments: its trace goes to `log`, and LeakSanitizer, in a
// checked build, stays off, as it cannot look at a traced program.
std::vector<std::string> Strace(const std::string& log) {
  return {"-o", log, "-qq", "-E", "LSAN_OPTIONS=detect_leaks=0"};
}

test::RunResult RunChild(const std::string& program, const std::vector<std::string>& args,
                         test::ChildOptions options = {}) {
  options.timeout = kTimeout;
  test::Child child(program, args, options);
  EXPECT_TRUE(child.started());
  test::RunResult r = child.Wait();
  EXPECT_FALSE(r.timed_out) << program << " did not end within the timeout";
  return r;
}

// Whether the child `pid` has not ended yet; it stays to be waited for.
bool Running(pid_t pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

uint64_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whether /proc/locks shows `pid` waiting for the flock() lock of the file
// `inode`.
bool WaitsForTheLockOf(pid_t pid, uint64_t inode) {
  const std::string locks = test::ReadFile("/proc/locks");
  // Appended rather than added up: GCC 12 warns of an overlap that is none
  // in `" " + std::to_string(pid)` for 32-bit targets.
  std::string who(1, ' ');
  who.append(std::to_string(pid)).push_back(' ');
  std::string what(1, ':');
  what.append(std::to_string(inode)).push_back(' ');
  for (size_t at = 0, end; (end = locks.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = locks.substr(at, end - at);
    if (line.find("-> FLOCK") != std::string::npos && line.find(who) != std::string::npos &&
        line.find(what) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Until `pid` waits for the lock of `inode`, or has ended.
void AwaitTheWait(pid_t pid, uint64_t inode) {
  for (auto deadline = Clock::now() + kTimeout;
       Running(pid) && !WaitsForTheLockOf(pid, inode) && Clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A file opened and locked as another run of the programs holds it.
int HoldLock(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether a run of a checked build (address and undefined behaviour
// sanitizers) ended by a failure of the checker's own run time, which needs
// descriptors (a pipe to probe memory) and writes of its own and takes no
// fault in them: that run says nothing of the program. The programs
// themselves never write on standard error.
bool CheckerFailed(const test::RunResult& r) {
  return r.err.find("Sanitizer") != std::string::npos ||
         r.err.find("runtime error") != std::string::npos;
}

// The programs, each with its source and what it prints on success.
struct Program {
  const char* name;
  const char* path;
  const char* source;
  int failed;  // the status of its failures
};
const Program kPrograms[] = {
    {"squashimg", SQUASHIMG, "bytes", 2},
    {"unsquashimg", UNSQUASHIMG, "packed", 2},
    {"wordsquash", WORDSQUASH, "text", 2},
    {"spriteslice", SPRITESLICE, "blocks", kSpritesliceFailed},
};
const Program& kSpriteslice = kPrograms[3];

// Sources of every program in one folder, with what a whole run writes and
// prints.
class SeamsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "bytes", test::RandomBytes(30000, 16, 31));
    test::WriteFile(dir_ / "text", test::LabelledText(300));  // a dictionary and a rewrite
    test::WriteFile(dir_ / "blocks", test::RandomBytes(16384, 256, 32));
    ASSERT_EQ(RunChild(SQUASHIMG, {dir_ / "bytes", dir_ / "packed"}).status, 0);
    for (const Program& p : kPrograms) {
      test::RunResult r = RunChild(p.path, {dir_ / p.source, dir_ / "out"});
      ASSERT_EQ(r.status, 0) << p.name;
      output_[p.name] = test::ReadFile(dir_ / "out");
      printed_[p.name] = r.out;
      std::filesystem::remove(dir_ / "out");
    }
    sources_ = test::Names(dir_.path());
  }

  // "" when a run of `p` that ended with `r` left what it may at `out`, which
  // held `before` (nullopt: no file) and for `spriteslice f f` is the source
  // itself: its whole output, printed as a whole run prints it, and status
  // 0; or its failure status and no byte of new output there, with the
  // file as it was or none; or, having lost its console line, its whole
  // output and the failure status. No other file is left in `dir`. What is
  // wrong otherwise.
  std::string Judge(const Program& p, const test::RunResult& r, const std::string& dir,
                    const std::string& out, const std::optional<std::string>& before,
                    const std::string& output) const {
    const bool exists = test::Exists(out);
    const std::string left = exists ? test::ReadFile(out) : "";
    std::vector<std::string> names = test::Names(dir);
    std::erase(names, std::filesystem::path(out).filename().string());
    for (const std::string& name : names) {
      if (!std::binary_search(sources_.begin(), sources_.end(), name)) return "left " + name;
    }
    if (r.signal != 0 || r.timed_out) return "ended by signal " + std::to_string(r.signal);
    if (r.status == 0) {
      if (!exists || left != output)
        return "status 0 with " + std::to_string(left.size()) + " bytes";
      if (r.out != printed_.at(p.name)) return "status 0, printed " + r.out;
      return "";
    }
    if (r.status != p.failed) return "status " + std::to_string(r.status);
    if (!exists || (before && left == *before)) return "";
    if (left == output && std::string(p.name) != "squashimg" &&
        std::string(p.name) != "unsquashimg") {
      return "";  // the console line was lost, the band file or the rewrite is whole
    }
    return "failed with " + std::to_string(left.size()) + " bytes at the destination";
  }

  test::TempDir dir_;
  std::map<std::string, std::string> output_;   // what a whole run writes
  std::map<std::string, std::string> printed_;  // and prints
  std::vector<std::string> sources_;            // the folder's names, sorted
};

// Descriptors that run out (ulimit -n, from the fewest that the loader
// needs on) at any step, with a file size limit
// that fails every write or without one: the run ends before it writes,
// with the destination as it was, or it writes its whole output, watched,
// so that the failed write removes it. Never an unwatched destination that
// keeps what was written.
TEST_F(SeamsCliTest, DescriptorLimitEndsTheRunBeforeItWrites) {
#if defined(TEST_PROGRAMS_UNDER_QEMU)
  GTEST_SKIP() << "under qemu the emulator takes descriptors of its own";
#endif
  const std::string out = dir_ / "out";
  for (const Program& p : kPrograms) {
    for (bool existing : {false, true}) {
      for (bool size_limit : {false, true}) {
        for (int limit = 5; limit <= 10; ++limit) {
          SCOPED_TRACE(std::string(p.name) + (existing ? " over a file" : " to a new file") +
                       (size_limit ? ", size limit" : "") + ", ulimit -n " + std::to_string(limit));
          std::optional<std::string> before;
          if (existing) before = std::string(50000, 'Z');
          if (before) test::WriteFile(out, *before);
          const std::string command = "ulimit -n " + std::to_string(limit) + " && exec " + p.path +
                                      " " + (dir_ / p.source) + " " + out;
          test::RunResult r = RunChild(
              "/bin/sh", {"-c", command},
              {.file_size_limit = size_limit ? std::optional<uint64_t>(4096) : std::nullopt});
          if (CheckerFailed(r)) {
            std::filesystem::remove(out);
            continue;
          }
          if (size_limit) {
            EXPECT_NE(r.status, 0);
          }
          EXPECT_EQ(Judge(p, r, dir_.path(), out, before, output_.at(p.name)), "");
          std::filesystem::remove(out);
        }
      }
    }
  }
}

// One run of the table below: `program` with `syscall` failing with `error`
// at its `when`-th call.
struct Injection {
  const Program* program;
  bool same_file;  // `spriteslice f f`
  bool existing;   // the destination is there before the run
  std::string syscall;
  std::string error;
  int when;
};

// The calls of a run that could meet the destination, and the four errors
// that stand for every way they fail: a fault of the disk, a permission, a
// call to try again, no descriptor left.
const char* const kSyscalls[] = {"openat",     "newfstatat", "fcntl",     "flock",  "dup3",
                                 "readlinkat", "utimensat",  "ftruncate", "write",  "close",
                                 "unlinkat",   "renameat",   "fchown",    "fchmod", "fsync"};
const char* const kErrors[] = {"EIO", "EACCES", "EAGAIN", "EMFILE"};

// With any one call of those failing, with each error, at any of its calls
// after the program starts (the loader's are left alone), each program ends
// with its whole output, or with its failure and no new byte at its
// destination: new, existing, or for `spriteslice f f` the source. A failed
// fstat is never taken for an empty file or a device, a file that the run
// made never outlives its failure. A checked build's run time takes no
// fault in its own calls: those runs are left out. The runs go on in
// parallel, each in a folder of its own. A file system without locks
// (flock fails with ENOLCK or EOPNOTSUPP) is no failure: the run writes its
// whole output unlocked.
TEST_F(SeamsCliTest, AnyFailedCallEndsWithTheOutputOrNothing) {
  REQUIRE_STRACE();
  struct Setup {
    const Program* program;
    bool same_file;
    bool existing;
  };
  std::vector<Setup> setups;
  for (const Program& p : kPrograms) {
    setups.push_back({&p, false, false});
    setups.push_back({&p, false, true});
  }
  setups.push_back({&kSpriteslice, true, true});

  // The folder of one run: the sources, and the destination as the setup
  // has it. Returns the destination's path.
  auto prepare = [&](const std::string& dir, const Setup& s) {
    for (const std::string& name : sources_) {
      if (!test::Exists(dir + "/" + name)) {
        std::filesystem::copy_file(dir_ / name, dir + "/" + name);
      }
    }
    std::filesystem::remove(dir + "/out");
    const std::string out = s.same_file ? dir + "/" + s.program->source : dir + "/out";
    if (s.same_file) {
      std::filesystem::copy_file(dir_ / s.program->source, out,
                                 std::filesystem::copy_options::overwrite_existing);
    } else if (s.existing) {
      test::WriteFile(out, std::string(40000, 'Z'));
    }
    return out;
  };
  auto command = [](const std::string& dir, const Setup& s, const std::string& out) {
    return std::vector<std::string>{s.program->path, dir + "/" + s.program->source, out};
  };

  // Each call of each setup, counted in one traced run, from the program's
  // first call of its own on (it looks at its standard streams first).
  std::vector<Injection> injections;
  test::TempDir counting;
  for (const Setup& s : setups) {
    const std::string out = prepare(counting.path(), s);
    std::string trace = "trace=";
    for (const char* call : kSyscalls) trace += std::string(call) + ",";
    std::vector<std::string> args = Strace(counting / "log");
    args.insert(args.end(), {"-e", trace});
    for (const std::string& a : command(counting.path(), s, out)) args.push_back(a);
    ASSERT_EQ(RunChild("/usr/bin/strace", args).status, 0);
    const std::string log = test::ReadFile(counting / "log");
    std::map<std::string, int> calls;
    bool started = false;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = log.substr(at, end - at);
      const std::string call = line.substr(0, line.find('('));
      if (line.starts_with("fcntl(0, F_GETFD)")) started = true;
      ++calls[call];
      if (!started) continue;
      for (const char* error : kErrors) {
        injections.push_back({s.program, s.same_file, s.existing, call, error, calls[call]});
      }
    }
    ASSERT_TRUE(started) << log;
    for (const char* error : {"ENOLCK", "EOPNOTSUPP"}) {
      injections.push_back({s.program, s.same_file, s.existing, "flock", error, 0});
    }
  }

  std::mutex mutex;
  std::vector<std::string> faults;
  std::atomic<size_t> next = 0;
  auto work = [&] {
    test::TempDir own;
    for (size_t i; (i = next++) < injections.size();) {
      const Injection& c = injections[i];
      const Setup s = {c.program, c.same_file, c.existing};
      const std::string out = prepare(own.path(), s);
      std::optional<std::string> before;
      if (c.same_file || c.existing) before = test::ReadFile(out);
      std::vector<std::string> args = Strace("/dev/null");
      std::string inject = "inject=" + c.syscall + ":error=" + c.error;
      if (c.when > 0) inject += ":when=" + std::to_string(c.when);
      args.insert(args.end(), {"-e", "trace=" + c.syscall, "-e", inject});
      for (const std::string& a : command(own.path(), s, out)) args.push_back(a);
      test::Child child("/usr/bin/strace", args, {.timeout = kTimeout});
      test::RunResult r = child.Wait();
      if (CheckerFailed(r)) continue;
      const std::string& output =
          c.same_file ? output_.at("spriteslice") : output_.at(c.program->name);
      std::string fault = Judge(*c.program, r, own.path(), out, before, output);
      if (fault.empty() && c.when == 0 && r.status != 0) fault = "no lock is no failure";
      if (!fault.empty()) {
        std::lock_guard<std::mutex> hold(mutex);
        faults.push_back(std::string(c.program->name) + (c.same_file ? " on itself" : "") +
                         (c.existing ? " over a file" : " to a new file") + ", " + c.syscall + " " +
                         c.error + " at call " + std::to_string(c.when) + ": " + fault);
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency() / 2); ++i) {
    workers.emplace_back(work);
  }
  for (std::thread& t : workers) t.join();
  std::sort(faults.begin(), faults.end());
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_GT(injections.size(), 100u);
}

// A lock taken at once still leaves the question of whether the name leads
// to the file that was opened: here the destination is removed between the
// open and the lock (strace holds the run at its flock, whose entry it
// writes to a FIFO that the test reads). The run opens the name again, and
// its output is there.
TEST_F(SeamsCliTest, LockTakenAtOnceStillChecksThePath) {
  REQUIRE_STRACE();
  const std::string log = dir_ / "log";
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  sources_ = test::Names(dir_.path());
  const std::string out = dir_ / "out";
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    test::WriteFile(out, "older");
    std::vector<std::string> args = Strace(log);
    args.insert(args.end(), {"-e", "trace=flock", "-e", "inject=flock:delay_enter=300000", p.path,
                             dir_ / p.source, out});
    test::Child child("/usr/bin/strace", args, {.timeout = kTimeout});
    ASSERT_TRUE(child.started());
    int trace = open(log.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(trace, 0);
    std::string seen;
    char chunk[256];
    for (ssize_t got; seen.find("flock(") == std::string::npos &&
                      (got = read(trace, chunk, sizeof chunk)) > 0;) {
      seen.append(chunk, static_cast<size_t>(got));
    }
    EXPECT_EQ(unlink(out.c_str()), 0);
    while (read(trace, chunk, sizeof chunk) > 0) {
    }
    close(trace);
    test::RunResult r = child.Wait();
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(test::Exists(out));
    EXPECT_EQ(Judge(p, r, dir_.path(), out, std::nullopt, output_.at(p.name)), "");
  }
}

// A run that waits for the lock of another run writes, once it has it, on
// what the name leads to then: the file that the other run wrote in place,
// or the newest of the files put in its place one after another (each
// locked, renamed over the name, and then the older one let go). After
// eight such replacements the run gives up: its failure, and the last file
// as it was. `spriteslice f f` waits alike, from before it reads its source:
// its band file is made from what the other run left.
TEST_F(SeamsCliTest, WaitingRunWritesWhatTheNameLeadsToOnceLocked) {
  if (!test::CanOpen("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
  static const struct {
    bool same_file;         // `spriteslice f f`, else squashimg
    unsigned replacements;  // 0: the holder writes the file in place
    bool gives_up;
  } kCases[] = {
      {false, 0, false}, {false, 3, false}, {false, 9, true},
      {true, 0, false},  {true, 3, false},  {true, 9, true},
  };
  const std::string out = dir_ / "out";
  const std::string next = dir_ / "next";
  // The content of the i-th file: sprite blocks for spriteslice.
  auto content = [](bool same_file, unsigned i) {
    return same_file ? test::RandomBytes(size_t{64} * (i + 10), 256, 40 + i)
                     : std::string(size_t{1000} + i, static_cast<char>('a' + i));
  };
  for (const auto& c : kCases) {
    const Program& p = c.same_file ? kSpriteslice : kPrograms[0];
    SCOPED_TRACE(std::string(p.name) + (c.same_file ? " on itself, " : ", ") +
                 std::to_string(c.replacements) + " replacements");
    test::WriteFile(out, content(c.same_file, 0));
    int held = HoldLock(out);
    ASSERT_GE(held, 0);
    test::Child child(p.path, {c.same_file ? out : dir_ / p.source, out}, {.timeout = kTimeout});
    ASSERT_TRUE(child.started());
    for (unsigned i = 1; i <= c.replacements; ++i) {
      AwaitTheWait(child.pid(), InodeOf(out));
      test::WriteFile(next, content(c.same_file, i));
      int newer = HoldLock(next);
      ASSERT_GE(newer, 0);
      ASSERT_EQ(rename(next.c_str(), out.c_str()), 0);
      close(held);
      held = newer;
    }
    AwaitTheWait(child.pid(), InodeOf(out));
    const std::string last = content(c.same_file, c.replacements ? c.replacements : 99);
    if (c.replacements == 0) {
      // As a run writes its output: emptied, then written, then let go.
      ASSERT_EQ(ftruncate(held, 0), 0);
      ASSERT_EQ(write(held, last.data(), last.size()), static_cast<ssize_t>(last.size()));
    }
    EXPECT_EQ(Running(child.pid()), !c.gives_up);
    close(held);
    test::RunResult r = child.Wait();
    if (c.gives_up) {
      EXPECT_EQ(r.status, p.failed);
      EXPECT_TRUE(test::ReadFile(out) == last);
    } else {
      std::string expected = output_.at(p.name);
      if (c.same_file) {
        test::WriteFile(dir_ / "copy", last);
        ASSERT_EQ(RunChild(SPRITESLICE, {dir_ / "copy", dir_ / "band"}).status, 0);
        expected = test::ReadFile(dir_ / "band");
        std::filesystem::remove(dir_ / "copy");
        std::filesystem::remove(dir_ / "band");
      }
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(test::ReadFile(out) == expected);
    }
    EXPECT_EQ(test::Names(dir_.path()).size(), sources_.size() + 1);  // out, nothing else
  }
}

// A lock that the caller holds, on a descriptor that the program inherits
// (`flock out squashimg s out`, as a make recipe serialises its runs), is
// no reason to wait: the run writes at once. A descriptor that is only open
// on the file, while another open file holds the lock, is no proof of the
// caller's: that run waits.
TEST_F(SeamsCliTest, CallersOwnLockIsNoReasonToWait) {
  if (!test::CanOpen("/proc/self/fdinfo/0")) GTEST_SKIP() << "no /proc/self/fdinfo";
  const std::string out = dir_ / "out";
  for (const Program& p : kPrograms) {
    for (bool inherited_holds : {true, false}) {
      SCOPED_TRACE(std::string(p.name) + (inherited_holds ? ", the caller's lock"
                                                          : ", an open descriptor, not the lock"));
      test::WriteFile(out, "older");
      int inherited = open(out.c_str(), O_RDONLY);  // no O_CLOEXEC: the child has it
      ASSERT_GE(inherited, 0);
      int other = -1;
      if (inherited_holds) {
        ASSERT_EQ(flock(inherited, LOCK_EX), 0);
      } else {
        other = HoldLock(out);
        ASSERT_GE(other, 0);
      }
      test::Child child(p.path, {dir_ / p.source, out}, {.timeout = kTimeout});
      close(inherited);
      ASSERT_TRUE(child.started());
      if (!inherited_holds) {
        AwaitTheWait(child.pid(), InodeOf(out));
        EXPECT_TRUE(Running(child.pid())) << "the run did not wait";
        close(other);
      }
      test::RunResult r = child.Wait();
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(Judge(p, r, dir_.path(), out, "older", output_.at(p.name)), "");
      EXPECT_EQ(r.status, 0);
    }
  }
}

// `spriteslice x x` replaces only a regular file: a FIFO that another
// program writes, and a device node (made by root in the test's folder,
// never the system's own), are refused, without a word, and stay as they
// are.
TEST_F(SeamsCliTest, SpritesliceReplacesOnlyARegularFile) {
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = dir_ / "null";
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  for (const std::string& name : root ? std::vector{fifo, device} : std::vector{fifo}) {
    SCOPED_TRACE(name);
    struct stat before;
    ASSERT_EQ(stat(name.c_str(), &before), 0);
    // The writer ends on a SIGPIPE once spriteslice lets go of the FIFO.
    std::optional<test::Child> writer;
    if (name == fifo) {
      writer.emplace("/bin/sh",
                     std::vector<std::string>{"-c", "cat " + (dir_ / "blocks") + " >" + fifo},
                     test::ChildOptions{.timeout = kTimeout});
    }
    test::RunResult r = RunChild(SPRITESLICE, {name, name});
    if (writer) writer->Wait();
    EXPECT_EQ(r.status, kSpritesliceFailed);
    EXPECT_EQ(r.out, "");
    struct stat after;
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
  }
}

// Runs `program` with standard output on one end of a socket pair, which
// Linux cannot open by name (ENXIO); returns its exit status, and sets
// `*got` to what came through the other end.
int RunOnSocket(const std::vector<std::string>& args, std::string* got) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  got->clear();
  char chunk[65536];
  for (ssize_t n; spawned == 0 && (n = read(ends[1], chunk, sizeof chunk)) > 0;) {
    got->append(chunk, static_cast<size_t>(n));
  }
  close(ends[1]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output that is a socket is found by what the name leads to,
// under every name of it, where the name cannot be opened: the output and
// the lines after it come through the socket.
TEST_F(SeamsCliTest, StandardOutputSocketUnderAnyName) {
  ASSERT_TRUE(test::SymLink("/dev/stdout", dir_ / "stdout.link"));
  for (const Program& p : {kPrograms[0], kSpriteslice}) {
    for (const std::string& name :
         std::vector<std::string>{"/dev/stdout", "/dev//stdout", "/dev/fd//1", "/proc/self/fd/1",
                                  std::string(dir_ / "stdout.link")}) {
      SCOPED_TRACE(std::string(p.name) + " " + name);
      std::string got;
      EXPECT_EQ(RunOnSocket({p.path, dir_ / p.source, name}, &got), 0);
      EXPECT_TRUE(got == output_.at(p.name) + printed_.at(p.name)) << got.size() << " bytes";
    }
  }
}

}  // namespace
