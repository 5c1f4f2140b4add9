// The file side on POSIX systems: descriptors, and fstat() for the identity
// of a file (device and inode).
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"

namespace platform {
namespace {

int Fd(File file) { return static_cast<int>(file.id); }

// The times of `st` in nanoseconds since the epoch: when the content last
// changed, and when anything about the file last changed (which no call can
// set back). The one place that knows how each system spells them.
void ReadTimes(const struct stat& st, int64_t* modified_ns, int64_t* changed_ns) {
#if defined(__APPLE__)
  const struct timespec& modified = st.st_mtimespec;
  const struct timespec& changed = st.st_ctimespec;
#else
  const struct timespec& modified = st.st_mtim;
  const struct timespec& changed = st.st_ctim;
#endif
  *modified_ns = static_cast<int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  *changed_ns = static_cast<int64_t>(changed.tv_sec) * 1000000000 + changed.tv_nsec;
}

}  // namespace

File OpenSource(const char* path) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return File{};
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return File{};
  }
  return File{fd};
}

File OpenRegularSource(const char* path, FileIdentity* identity) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. O_NOCTTY: a
  // terminal named as the source does not become the controlling terminal.
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return File{};
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return File{};
  }
  identity->device = static_cast<uint64_t>(st.st_dev);
  identity->inode = static_cast<uint64_t>(st.st_ino);
  identity->size = static_cast<int64_t>(st.st_size);
  ReadTimes(st, &identity->modified_ns, &identity->changed_ns);
  return File{fd};
}

File OpenDestination(const char* path, File source) {
  struct stat src;
  struct stat dst;
  bool source_known = fstat(Fd(source), &src) == 0;
  if (NamesStandardOutput(path)) {
    // Written through the descriptor as it is, at its offset and in its own
    // append mode, never emptied or cut: it may hold what came before.
    if (fstat(STDOUT_FILENO, &dst) != 0 ||
        (source_known && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)) {
      return File{};
    }
    return StandardOutput();
  }
  // Open without O_TRUNC, compare identities, and only then empty the file:
  // a check by name before opening could be raced, this one cannot.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return File{};
  if (fstat(fd, &dst) != 0 ||
      (source_known && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)) {
    close(fd);
    return File{};
  }
  // Devices and pipes have no length to cut. A regular file starts empty, so
  // that a run that is killed leaves a short file, never the new bytes in
  // front of the old file's tail.
  int status = 0;
  if (S_ISREG(dst.st_mode)) {
    do {
      status = ftruncate(fd, 0);
    } while (status != 0 && errno == EINTR);
  }
  if (status != 0) {
    close(fd);
    return File{};
  }
  return File{fd};
}

bool CloseDestination(File file) {
  // Standard output stays open for the lines that follow.
  return file.id == StandardOutput().id || CloseFile(file);
}

File StandardOutput() { return File{STDOUT_FILENO}; }

ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got) {
  for (;;) {
    ssize_t n = read(Fd(file), into, capacity);
    if (n > 0) {
      *got = static_cast<size_t>(n);
      return ReadStatus::kOk;
    }
    if (n == 0) return ReadStatus::kEnd;
    if (errno != EINTR) return ReadStatus::kError;
  }
}

bool WriteAll(File file, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t put = write(Fd(file), data, size);
    if (put < 0 && errno == EINTR) continue;
    // Nothing written and no error: asked again, the file would take nothing
    // again.
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool CloseFile(File file) {
  // close() may report a deferred write error (NFS, quotas); it must not be
  // retried on EINTR, as the descriptor is released either way.
  return close(Fd(file)) == 0;
}

}  // namespace platform
