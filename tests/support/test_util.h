// Helpers shared by the tests: running a built program, temporary folders,
// whole-file reads and writes, a folder's names, and the file system's
// links, pipes and permissions. Paths are UTF-8 strings on every system. One
// implementation per system: test_util_posix.cc, test_util_windows.cc;
// test_util.cc holds what they share.
#ifndef SUPPORT_TEST_UTIL_H_
#define SUPPORT_TEST_UTIL_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace test {

#if defined(_WIN32)
inline constexpr bool kWindows = true;
// The device that takes every byte and gives none.
inline constexpr char kNullDevice[] = "nul";
#else
inline constexpr bool kWindows = false;
inline constexpr char kNullDevice[] = "/dev/null";
#endif

struct RunResult {
  int status = -1;         // exit status, or -1 when the program did not exit normally
  int signal = 0;          // the signal that ended the program, or 0 (POSIX systems)
  bool timed_out = false;  // killed when its time was up (ChildOptions::timeout)
  std::string out;         // everything written to standard output, byte for byte
  std::string err;         // everything written to standard error
};

// Runs `program` with `args` (argv[1] on), standard input from the null
// device, and waits for it. The status is whole where the system keeps it
// whole (Windows), its low eight bits on POSIX systems. On POSIX systems it
// is a Child with the default options.
RunResult Run(const std::string& program, const std::vector<std::string>& args);

#if !defined(_WIN32)
// How a Child is started; the defaults are those of Run().
struct ChildOptions {
  // The program's RLIMIT_FSIZE: a write past it fails (the programs ignore
  // SIGXFSZ, which would kill them otherwise).
  std::optional<uint64_t> file_size_limit = std::nullopt;
  // Standard output is a pipe whose reading end is closed before the program
  // starts: every console line fails with EPIPE.
  bool console_closed = false;
  // The capacity of standard output's pipe (F_SETPIPE_SZ), 0 for the
  // system's. A small one stops the program in the middle of its console
  // lines until the test reads them. The child does not start when the pipe
  // cannot take exactly this size.
  int out_pipe_size = 0;
  // Standard input and standard output are closed when the program starts
  // (standard error stays on its pipe).
  bool streams_closed = false;
  // A folder to start the program in, open as this descriptor (fchdir), so
  // that a folder whose path is too long for chdir() serves; -1 for the
  // test's own.
  int working_folder = -1;
  // Wait() kills a program still running after this long (SIGKILL) and sets
  // timed_out; zero waits as long as it takes.
  std::chrono::milliseconds timeout{0};
};

// A program started with standard input from the null device, standard
// output and standard error on pipes that Wait() reads, the signals that the
// programs catch (SIGINT, SIGTERM, SIGHUP, SIGQUIT) at their default actions
// whatever the test runner left them at, and no core file.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args,
        const ChildOptions& options = {});
  ~Child();  // waits for the end
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void Signal(int signal_number);
  // Waits until the program has written to standard output (or closed it),
  // for at most `limit`; false when it has not by then.
  bool WaitForOutput(std::chrono::milliseconds limit);
  // Collects standard output and standard error, and waits for the end.
  RunResult Wait();

 private:
  pid_t pid_ = -1;
  int out_ = -1;  // the reading ends of the pipes, or -1
  int err_ = -1;
  std::chrono::milliseconds timeout_;
};
#endif

// A fresh folder below the system's temporary folder, removed with its
// content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// `path` as the file system library takes it.
std::filesystem::path FsPath(const std::string& path);
// `path` in the system's own encoding, as a program's main routine receives
// it: the same bytes on POSIX systems, UTF-16 on Windows.
std::filesystem::path::string_type NativePath(const std::string& path);

bool Exists(const std::string& path);
// Whether `path` opens for reading, a device included: wine shows Linux's
// /dev/full and /proc/self/mem to Windows programs, as it shows every file of
// the Unix root, but not as files that exist.
bool CanOpen(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool MakeDir(const std::string& path);
// The names in the folder `dir`, sorted, so that a test sees a leftover file
// of any name.
std::vector<std::string> Names(const std::string& dir);

// A second name for the file `existing`. False when the file system cannot
// make one; Windows, for one, lets only some users make symbolic links.
bool HardLink(const std::string& existing, const std::string& link);
bool SymLink(const std::string& target, const std::string& link);

// Permission bits as stat() gives them. Windows has no modes, only a
// read-only attribute, which its C library shows as 0444, and 0666 without.
unsigned FileMode(const std::string& path);
// The bits a new file's mode loses: the umask, 0 on Windows.
unsigned CreationMask();
// Takes the right to write away (mode 0444, or the read-only attribute).
bool MakeReadOnly(const std::string& path);
// Whether this user may open `path` for writing (root may write read-only
// files); nothing in the file changes.
bool CanOpenForWriting(const std::string& path);

// A pipe with a name in the file system: a FIFO in a temporary folder on
// POSIX systems, a named pipe (\\.\pipe\...) on Windows. A program opens
// path() as its source; a thread of the test feeds it.
class NamedPipe {
 public:
  NamedPipe();
  ~NamedPipe();
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;
  // Empty when the pipe could not be made.
  const std::string& path() const { return path_; }
  // Waits until a reader has opened the pipe. False when that fails.
  bool Connect();
  // Sends bytes to the reader; false when they could not all be sent.
  bool Write(const char* data, size_t size);
  // Ends the reader's input.
  void Close();

 private:
  TempDir dir_;  // the FIFO's folder (POSIX systems)
  std::string path_;
  intptr_t end_ = -1;  // the writing end: a descriptor or a handle
};

// Deterministic pseudo-random bytes, each below `alphabet` (1 to 256): a small
// alphabet gives many runs, the full one gives noise.
std::string RandomBytes(size_t size, unsigned alphabet, unsigned seed);

// An assembler text for wordsquash of `lines` labelled lines, each the same
// string, so that it has a dictionary and a rewrite: some 33 bytes a line.
std::string LabelledText(int lines);

// Offset of the first byte where `a` and `b` differ, or -1 when equal; for
// failure messages that point at the fault.
long FirstDifference(const std::string& a, const std::string& b);

}  // namespace test

#endif  // SUPPORT_TEST_UTIL_H_
