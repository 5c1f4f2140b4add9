// The test helpers that need POSIX calls: the one launcher of child
// programs, temporary folders, symbolic links, the umask, FIFOs and guarded
// memory.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>

#include "byte_streams.h"
#include "test_util.h"

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

void CloseIfOpen(int* fd) {
  // The -1 makes a second call harmless, and poll() skips such an end.
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// Appends what the pipe `*end` holds to `text` once poll() has found it
// ready; closes it at its end or on an error.
void Take(int* end, short revents, std::string* text) {
  if (*end < 0 || revents == 0) return;
  char chunk[4096];
  // One read for each call, so that a busy pipe does not hold up the other; what is left over
  // shows in the next poll(). A hang-up arrives here too and reads as 0.
  ssize_t got = read(*end, chunk, sizeof chunk);
  if (got > 0) {
    text->append(chunk, static_cast<size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    CloseIfOpen(end);
  }
}

}  // namespace

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const ChildOptions& options)
    : timeout_(options.timeout) {
  // Close-on-exec, so that no other child holds an end open.
  int out[2];
  int err[2];
  // On these early returns pid_ stays -1: started() is false and Wait() gives a default result.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  // The kernel may round the size up and returns what it set: asked for 5000 with pages of 4096,
  // it sets 8192, which does not match, and no child is started.
  bool sized = options.out_pipe_size == 0 ||
               fcntl(out[0], F_SETPIPE_SZ, options.out_pipe_size) == options.out_pipe_size;
  // Everything the child needs is made before fork(): after it, only calls
  // that are safe in a copy of a process with threads.
  std::vector<char*> argv;
  // execv() takes pointers to non-const char but does not write through them. They point into
  // `program` and `args`, and a null pointer must end the list.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const rlim_t file_size = options.file_size_limit ? *options.file_size_limit : RLIM_INFINITY;
  // Without the wanted size pid_ stays -1, and the code below cleans up as after a failed fork().
  if (sized) pid_ = fork();
  if (pid_ == 0) {
    if (file_size != RLIM_INFINITY) {
      struct rlimit limit = {file_size, file_size};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // exec keeps an ignored signal ignored, so a runner that ignores SIGINT would pass that on to
    // the program.
    for (int caught : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(caught, SIG_DFL);
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(null, 0);
    // The copies that dup2() makes are not close-on-exec, so they outlive execv() while the
    // original ends close.
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (options.streams_closed) {
      close(0);
      close(1);
    }
    // _exit() runs no exit handlers and does not flush the stdio buffers copied from the test. The
    // folder changes before execv(), so a relative program path is looked up from there.
    if (options.working_folder >= 0 && fchdir(options.working_folder) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the test held a writing end itself, the reads in Wait() would never meet the end of the
  // pipe.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
  if (pid_ < 0 || options.console_closed || options.streams_closed) CloseIfOpen(&out_);
  if (pid_ < 0) CloseIfOpen(&err_);
}

Child::~Child() {
  // Reaps the child; after an explicit Wait() pid_ is -1 and nothing is left to do.
  if (pid_ > 0) Wait();
}

void Child::Signal(int signal_number) { kill(pid_, signal_number); }

bool Child::WaitForOutput(std::chrono::milliseconds limit) {
  if (out_ < 0) return false;
  pollfd ready = {out_, POLLIN, 0};
  // A hang-up also makes poll() return 1, which is how closed output counts; 0 is the time limit
  // and -1 a failure.
  return poll(&ready, 1, static_cast<int>(limit.count())) == 1;
}

RunResult Child::Wait() {
  RunResult result;
  if (pid_ <= 0) return result;
  const bool limited = timeout_.count() > 0;
  // The time runs from this call, not from the program's start.
  const auto deadline = Clock::now() + timeout_;
  while (out_ >= 0 || err_ >= 0) {
    // Both pipes are watched together: if one were read to its end first, a program blocked on the
    // other, full pipe would never finish.
    pollfd ends[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};  // poll skips an end of -1
    int slice = -1;
    if (limited) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        result.timed_out = true;
        break;
      }
      // The cast cuts fractions off: 1.6 ms left becomes 1, and the added one keeps poll() from
      // waking early.
      slice = static_cast<int>(left.count()) + 1;
    }
    // An interrupted poll() leaves revents at 0, so both Take() calls do nothing and the loop
    // works out the time left anew.
    if (poll(ends, 2, slice) < 0 && errno != EINTR) break;
    Take(&out_, ends[0].revents, &result.out);
    Take(&err_, ends[1].revents, &result.err);
  }
  CloseIfOpen(&out_);
  CloseIfOpen(&err_);
  int wstatus = 0;
  if (!limited) {
    waitpid(pid_, &wstatus, 0);
  } else {
    // A program can close its outputs and run on, so its end is checked for every 5 ms until the
    // deadline.
    while (!result.timed_out && waitpid(pid_, &wstatus, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        result.timed_out = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (result.timed_out) {
      // SIGKILL cannot be caught or ignored, so the wait that follows needs no limit. The result
      // then normally has status -1, signal 9 and timed_out set.
      kill(pid_, SIGKILL);
      waitpid(pid_, &wstatus, 0);
    }
  }
  pid_ = -1;
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
#if defined(TEST_PROGRAMS_UNDER_QEMU)
  // qemu-user reports a signal that ends its program with a core dump
  // (SIGQUIT) on standard error, core file or not: the emulator's line, not
  // the program's.
  constexpr std::string_view kQemuReport = "qemu: uncaught target signal ";
  // Erased only when it starts a line and is the last one, so that the program's own output before
  // it stays.
  size_t line = result.err.rfind(kQemuReport);
  if (result.signal != 0 && line != std::string::npos &&
      (line == 0 || result.err[line - 1] == '\n') && result.err.back() == '\n' &&
      result.err.find('\n', line) == result.err.size() - 1) {
    result.err.erase(line);
  }
#endif
  return result;
}

RunResult Run(const std::string& program, const std::vector<std::string>& args) {
  return Child(program, args).Wait();
}

TempDir::TempDir() {
  // mkdtemp() replaces the six X in place, hence a string of its own; on failure path_ stays
  // empty.
  std::string pattern = (std::filesystem::temp_directory_path() / "convtest.XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

bool SymLink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

unsigned CreationMask() {
  // The mask can only be read by setting it, and it belongs to the whole process, so it is put
  // back at once.
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

NamedPipe::NamedPipe() {
  std::string fifo = dir_ / "fifo";
  if (mkfifo(fifo.c_str(), 0600) == 0) path_ = fifo;
}

NamedPipe::~NamedPipe() { Close(); }

bool NamedPipe::Connect() {
  if (path_.empty()) return false;
  int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the reader
  end_ = fd;
  return fd >= 0;
}

bool NamedPipe::Write(const char* data, size_t size) {
  while (size > 0) {
    // A write may take only part of the bytes; the loop sends the rest.
    ssize_t put = write(static_cast<int>(end_), data, size);
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

void NamedPipe::Close() {
  if (end_ >= 0) close(static_cast<int>(end_));
  end_ = -1;
}

GuardedBlock::GuardedBlock(size_t size) : size_(size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: with pages of 4096, 5000 bytes get 8192, and the guard page makes
  // the mapping 12288.
  const size_t usable = (size + page - 1) / page * page;
  void* mapping =
      mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) Refused();
  mapping_ = mapping;
  mapping_size_ = usable + page;
  uint8_t* guard = static_cast<uint8_t*>(mapping) + usable;
  if (mprotect(guard, page, PROT_NONE) != 0) Refused();
  // Data laid to end here touches the guard page with the first byte read or written past it.
  end_ = guard;
}

GuardedBlock::~GuardedBlock() {
  if (mapping_) munmap(mapping_, mapping_size_);
}

}  // namespace test
