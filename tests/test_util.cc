/*
 * Runs programs for the tests and handles the files they read and leave. Run starts a child with
 * its output and error each on a pipe, drains both at once through Drain and only then collects
 * the exit status. TempDir owns a folder for the length of a test, and the file helpers work on
 * whole files as byte strings.
 */
#include "test_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace test {

namespace {

// Reads up to the end of the pipe or an error, then closes `fd`. The end comes only once every
// write end is closed.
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
  // Every early return leaves the status at its default of -1.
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
  // posix_spawn does not search PATH, so `program` must be a path. The child gets the parent's
  // environment.
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held these write ends open, Drain would never see the end of the pipes.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  std::string err;
  // Reading one pipe after the other could hang: a child blocked on a full error pipe would never
  // close its output.
  std::thread err_reader([&] { err = Drain(err_pipe[0]); });
  result.out = Drain(out_pipe[0]);
  err_reader.join();
  result.err = err;
  int wstatus = 0;
  // Waiting comes after both drains, since a child with more output than a pipe holds cannot exit
  // until it is read.
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "convtest.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place. On failure path_ stays empty, which tells the destructor
  // to remove nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // Tests may leave read-only files behind; give them back their write bit.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t size, unsigned alphabet, unsigned seed) {
  std::mt19937 gen(seed);
  // Both bounds are inclusive: an alphabet of 2 gives the bytes 0 and 1. An alphabet of 0 would
  // wrap the upper bound around.
  std::uniform_int_distribution<unsigned> dist(0, alphabet - 1);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(dist(gen));
  return bytes;
}

long FirstDifference(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  // When one is a prefix of the other, they differ where the shorter ends: "ab" and "abc" give 2.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

}  // namespace test
