// The test helpers that need POSIX calls: spawning, temporary folders,
// symbolic links, the umask, FIFOs and guarded memory.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/byte_streams.h"
#include "support/test_util.h"

extern char** environ;

namespace test {

namespace {

std::string Drain(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
  close(fd);
  return text;
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args) {
  int out_pipe[2];
  int err_pipe[2];
  RunResult result;
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  std::string err;
  std::thread err_reader([&] { err = Drain(err_pipe[0]); });
  result.out = Drain(out_pipe[0]);
  err_reader.join();
  result.err = err;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "convtest.XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

bool SymLink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

unsigned CreationMask() {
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
  const size_t usable = (size + page - 1) / page * page;
  void* mapping =
      mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) Refused();
  mapping_ = mapping;
  mapping_size_ = usable + page;
  uint8_t* guard = static_cast<uint8_t*>(mapping) + usable;
  if (mprotect(guard, page, PROT_NONE) != 0) Refused();
  end_ = guard;
}

GuardedBlock::~GuardedBlock() {
  if (mapping_) munmap(mapping_, mapping_size_);
}

}  // namespace test
