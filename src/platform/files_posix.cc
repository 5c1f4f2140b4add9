// The file side on POSIX systems: descriptors, and fstat() for the identity
// of a file (device and inode).
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {
namespace {

int Fd(File file) { return static_cast<int>(file.id); }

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
  identity->modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return File{fd};
}

File OpenDestination(const char* path, File source) {
  // Open without O_TRUNC and compare identities: a check by name before
  // opening could be raced, this one cannot. The file is cut at its close.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return File{};
  struct stat src;
  struct stat dst;
  if (fstat(fd, &dst) != 0 ||
      (fstat(Fd(source), &src) == 0 && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)) {
    close(fd);
    return File{};
  }
  return File{fd};
}

bool CloseDestination(File file) {
  // The descriptor was opened without O_APPEND at offset 0, so its offset is
  // the number of bytes written. ftruncate() also marks the file modified
  // when its length stays, as the truncating open did: an empty output over
  // an empty file is newer than its source all the same. Devices and pipes
  // have no length to cut.
  int fd = Fd(file);
  struct stat st;
  bool cut = fstat(fd, &st) == 0;
  if (cut && S_ISREG(st.st_mode)) {
    off_t written = lseek(fd, 0, SEEK_CUR);
    int status = -1;
    if (written >= 0) {
      do {
        status = ftruncate(fd, written);
      } while (status != 0 && errno == EINTR);
    }
    cut = status == 0;
  }
  bool closed = CloseFile(file);
  return cut && closed;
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
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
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
