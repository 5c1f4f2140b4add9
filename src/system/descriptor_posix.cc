// The descriptor layer on POSIX systems: open(), read(), write() and close(),
// each retried where a signal interrupts it, and fstat() and lstat() for
// identities (device and inode).
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor.h"

namespace platform {
namespace {

static_assert(kMaxPathChars >= PATH_MAX, "realpath() fills up to PATH_MAX bytes");

int Fd(File file) { return static_cast<int>(file.id); }

// O_NOCTTY: a terminal named as a file does not become the controlling
// terminal of a program that has none.
File Open(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? File{} : File{fd};
}

// The identity that `st` gives. The times are in nanoseconds since the
// epoch: when the content last changed, and when anything about the file
// last changed (which no call can set back). The one place that knows how
// each system spells them.
void Fill(const struct stat& st, FileIdentity* identity) {
  identity->type = S_ISREG(st.st_mode)   ? FileType::kRegular
                   : S_ISDIR(st.st_mode) ? FileType::kDirectory
                   : S_ISLNK(st.st_mode) ? FileType::kLink
                                         : FileType::kOther;
  identity->device = static_cast<uint64_t>(st.st_dev);
  identity->inode = static_cast<uint64_t>(st.st_ino);
  identity->size = static_cast<int64_t>(st.st_size);
#if defined(__APPLE__)
  const struct timespec& modified = st.st_mtimespec;
  const struct timespec& changed = st.st_ctimespec;
#else
  const struct timespec& modified = st.st_mtim;
  const struct timespec& changed = st.st_ctim;
#endif
  identity->modified_ns = static_cast<int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  identity->changed_ns = static_cast<int64_t>(changed.tv_sec) * 1000000000 + changed.tv_nsec;
}

}  // namespace

File OpenForReading(const char* path, FifoOpen fifo) {
  if (fifo == FifoOpen::kWait) return Open(path, O_RDONLY, 0);
  File file = Open(path, O_RDONLY | O_NONBLOCK, 0);
  if (!file.is_open()) return file;
  int flags = fcntl(Fd(file), F_GETFL);
  if (flags < 0 || fcntl(Fd(file), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(Fd(file));
    return File{};
  }
  return file;
}

File OpenForWriting(const char* path, unsigned mode) {
  return Open(path, O_WRONLY | O_CREAT, static_cast<mode_t>(mode));
}

File CreateNewFile(const char* path) { return Open(path, O_WRONLY | O_CREAT | O_EXCL, 0600); }

File StandardOutput() { return File{STDOUT_FILENO}; }

ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got) {
  for (;;) {
    ssize_t n = read(Fd(file), into, capacity);
    if (n > 0) {
      *got = static_cast<size_t>(n);
      return ReadStatus::kOk;
    }
    if (n == 0) return ReadStatus::kEnd;
    if (errno != EINTR) return ReadStatus::kReadError;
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

bool EmptyFile(File file) {
  struct stat st;
  if (fstat(Fd(file), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  // An empty file (a new one above all) only gets the times a cut would give
  // it: ext4 flushes a file cut to length 0 at its close, which cost a new
  // 256 MiB destination 17 ms.
  if (st.st_size == 0 && futimens(Fd(file), nullptr) == 0) return true;
  int status;
  do {
    status = ftruncate(Fd(file), 0);
  } while (status != 0 && errno == EINTR);
  return status == 0;
}

bool SyncFile(File file) {
  int status;
  do {
    status = fsync(Fd(file));
  } while (status != 0 && errno == EINTR);
  return status == 0;
}

bool CloseFile(File file) {
  // close() may report a deferred write error (NFS, quotas); it must not be
  // retried on EINTR, as the descriptor is released either way.
  return close(Fd(file)) == 0;
}

bool RenameOver(const char* from, const char* to) { return rename(from, to) == 0; }

bool RemoveFile(const char* path) { return unlink(path) == 0; }

bool ResolvePath(const char* path, File, char* resolved, size_t capacity) {
  return capacity >= PATH_MAX && realpath(path, resolved) != nullptr;
}

bool Identify(File file, FileIdentity* identity) {
  struct stat st;
  identity->type = FileType::kUnknown;
  if (fstat(Fd(file), &st) != 0) return false;
  Fill(st, identity);
  return true;
}

bool IdentifyPath(const char* path, FileIdentity* identity) {
  struct stat st;
  identity->type = FileType::kUnknown;
  if (lstat(path, &st) != 0) return false;
  Fill(st, identity);
  return true;
}

}  // namespace platform
