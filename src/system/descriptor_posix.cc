// The descriptor layer on POSIX systems: open(), read(), write(),
// ftruncate(), dup3() (dup2() elsewhere), flock() and fsync(), each retried
// where a signal interrupts it, and close(), which is not, as it releases the
// descriptor either way; fstat() and fstatat() for identities (device and
// inode), flock() for the lock, and the *at() calls for a place: an open
// folder and a name in it.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#endif

#include "descriptor.h"

namespace sys {
namespace {

static_assert(kMaxPathChars > PATH_MAX, "a place's name holds a link's text");

// How a folder of a place is opened: only to look names up in it, which
// O_PATH (Linux) and O_SEARCH allow in a folder that may not be read.
#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The most symbolic links that FindPlace() follows, as Linux does.
constexpr int kMaxLinks = 40;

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

// How often OpenForWriting() makes a file again that was removed between
// its two opens.
constexpr int kMaxCreates = 8;

// `file`, opened with O_NONBLOCK so that the open itself does not wait for a
// FIFO's other end, with the flag taken off again, so that its reads and
// writes wait as usual; closed, and no file, when that fails.
File Blocking(File file) {
  if (!file.is_open() || MakeBlocking(file)) return file;
  close(Fd(file));
  return File{};
}

#if defined(__linux__)
// Whether /proc/self/fdinfo/<fd> holds a `lock:` line of a flock() lock with
// `key` (" <major>:<minor>:<inode> ", as the kernel writes them).
bool FdinfoShowsLock(int fd, const char* key) {
  static char text[4096];
  char name[48];
  snprintf(name, sizeof name, "/proc/self/fdinfo/%d", fd);
  int info = open(name, O_RDONLY | O_CLOEXEC);
  if (info < 0) return false;
  size_t size = 0;
  for (ssize_t got; size < sizeof text - 1; size += static_cast<size_t>(got)) {
    got = read(info, text + size, sizeof text - 1 - size);
    if (got < 0 && errno == EINTR)
      got = 0;
    else if (got <= 0)
      break;
  }
  close(info);
  text[size] = 0;
  for (char* line = text; line != nullptr;) {
    char* end = strchr(line, '\n');
    if (end != nullptr) *end++ = 0;
    if (strncmp(line, "lock:", 5) == 0 && strstr(line, " FLOCK ") != nullptr &&
        strstr(line, key) != nullptr) {
      return true;
    }
    line = end;
  }
  return false;
}
#endif

}  // namespace

File OpenForReading(const char* path, FifoOpen fifo) {
  if (fifo == FifoOpen::kWait) return Open(path, O_RDONLY, 0);
  return Blocking(Open(path, O_RDONLY | O_NONBLOCK, 0));
}

File OpenForWriting(const char* path, const Place& place, unsigned mode, bool* fifo_waits,
                    bool* created) {
  *fifo_waits = false;
  *created = false;
  for (int tries = 0; tries < kMaxCreates; ++tries) {
    // Made at the place, where the watch looks for it, and only where
    // nothing is: a file that this run made is known for one.
    int fd;
    do {
      fd = openat(Fd(place.folder), place.name,
                  O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      *created = true;
      return File{fd};
    }
    int made = errno;
    // O_NONBLOCK: a FIFO without a reader fails with ENXIO rather than wait.
    File file = Open(path, O_WRONLY | O_NONBLOCK, 0);
    if (file.is_open()) return file;
    *fifo_waits = errno == ENXIO;
    // ENOENT after EEXIST: removed between the two opens, so made again.
    if (errno != ENOENT || made != EEXIST) return File{};
  }
  return File{};
}

bool MakeBlocking(File file) {
  int flags = fcntl(Fd(file), F_GETFL);
  if (flags < 0) return false;
  return (flags & O_NONBLOCK) == 0 || fcntl(Fd(file), F_SETFL, flags & ~O_NONBLOCK) == 0;
}

File OpenFifoForWriting(const char* path) { return Open(path, O_WRONLY, 0); }

File CreateNewFile(const char* path) { return Open(path, O_WRONLY | O_CREAT | O_EXCL, 0600); }

File StandardOutput() { return File{STDOUT_FILENO}; }

bool IdentifyName(const char* path, FileIdentity* identity) {
  struct stat st;
  identity->type = FileType::kUnknown;
  if (stat(path, &st) != 0) return false;
  Fill(st, identity);
  return true;
}

bool NamesStandardOutput(const char* path) {
  return strcmp(path, "/dev/stdout") == 0 || strcmp(path, "/dev/fd/1") == 0 ||
         strcmp(path, "/proc/self/fd/1") == 0;
}

void OpenClosedStandardStreams() {
  // The lowest free number is the one taken: each closed stream in turn.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Without a null device (a bare chroot) the root folder holds the
    // number: nothing can be read from or written to it.
    if (null < 0) open("/", O_RDONLY | O_DIRECTORY);
  }
}

streams::ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got) {
  for (;;) {
    ssize_t n = read(Fd(file), into, capacity);
    if (n > 0) {
      *got = static_cast<size_t>(n);
      return streams::ReadStatus::kOk;
    }
    if (n == 0) return streams::ReadStatus::kEnd;
    if (errno != EINTR) return streams::ReadStatus::kReadError;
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
  return CutFile(file);
}

bool CutFile(File file) {
  int status;
  do {
    status = ftruncate(Fd(file), 0);
  } while (status != 0 && errno == EINTR);
  return status == 0;
}

File Duplicate(File file) {
  int fd = fcntl(Fd(file), F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? File{} : File{fd};
}

bool Reserve(File* reserved) {
  // Standard error is always open (OpenClosedStandardStreams()).
  int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  *reserved = fd < 0 ? File{} : File{fd};
  return fd >= 0;
}

bool DuplicateInto(File file, File* reserved) {
  int fd;
  do {
#if defined(__linux__)
    fd = dup3(Fd(file), Fd(*reserved), O_CLOEXEC);
#else
    fd = dup2(Fd(file), Fd(*reserved));
#endif
  } while (fd < 0 && errno == EINTR);
#if !defined(__linux__)
  if (fd >= 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
#endif
  return fd >= 0;
}

Lock LockFile(File file, LockWait wait) {
  int status;
  do {
    status = flock(Fd(file), LOCK_EX | (wait == LockWait::kWait ? 0 : LOCK_NB));
  } while (status != 0 && errno == EINTR);
  if (status == 0) return Lock::kTaken;
  if (errno == EWOULDBLOCK) return Lock::kBusy;
  return errno == ENOLCK || errno == EOPNOTSUPP ? Lock::kNone : Lock::kFailed;
}

bool LockHeldByInherited(File file) {
#if defined(__linux__)
  struct stat st;
  if (fstat(Fd(file), &st) != 0) return false;
  char key[80];
  snprintf(key, sizeof key, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
           static_cast<unsigned long long>(st.st_ino));
  // The descriptors are listed by getdents64, into static storage: opendir()
  // would allocate.
  struct Entry {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  alignas(8) static char entries[4096];
  int listing = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return false;
  bool held = false;
  for (long got; !held && (got = syscall(SYS_getdents64, listing, entries, sizeof entries)) > 0;) {
    for (long at = 0; !held && at < got;) {
      const Entry* entry = reinterpret_cast<const Entry*>(entries + at);
      at += entry->length;
      int fd = 0;
      const char* digit = entry->name;
      for (; *digit >= '0' && *digit <= '9' && fd < (1 << 24); ++digit)
        fd = fd * 10 + (*digit - '0');
      if (*digit != 0 || digit == entry->name || fd == Fd(file) || fd == listing) continue;
      struct stat other;
      if (fstat(fd, &other) != 0 || other.st_dev != st.st_dev || other.st_ino != st.st_ino) {
        continue;
      }
      held = FdinfoShowsLock(fd, key);
    }
  }
  close(listing);
  return held;
#else
  (void)file;
  return false;
#endif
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

bool FindPlace(const char* path, Place* place) {
  // The text still to look up, and the link's text read into it.
  static char link[kMaxPathChars];
  size_t length = strlen(path);
  place->folder = File{};
  if (length == 0 || length >= kMaxPathChars) return false;
  memcpy(place->name, path, length + 1);
  int folder = AT_FDCWD;
  for (int links = 0;; ++links) {
    // The folder part is looked up from the folder so far, the name in it.
    char* slash = strrchr(place->name, '/');
    if (slash != nullptr) {
      *slash = 0;
      int next = openat(folder, slash == place->name ? "/" : place->name, kFolderFlags);
      if (folder != AT_FDCWD) close(folder);
      folder = next;
      if (folder < 0) return false;
      memmove(place->name, slash + 1, strlen(slash + 1) + 1);
    }
    if (place->name[0] == 0) break;  // a path that ends in a slash names no file
    ssize_t got = readlinkat(folder, place->name, link, sizeof link - 1);
    if (got < 0 && (errno == EINVAL || errno == ENOENT)) {
      // Not a link, or nothing yet: this is the place.
      if (folder == AT_FDCWD) folder = open(".", kFolderFlags);
      if (folder < 0) return false;
      place->folder = File{folder};
      return true;
    }
    if (got <= 0 || links == kMaxLinks) break;
    memcpy(place->name, link, static_cast<size_t>(got));
    place->name[got] = 0;
  }
  if (folder != AT_FDCWD) close(folder);
  return false;
}

void ClosePlace(Place* place) {
  if (place->folder.is_open()) close(Fd(place->folder));
  place->folder = File{};
}

bool IdentifyAt(const Place& place, FileIdentity* identity) {
  struct stat st;
  identity->type = FileType::kUnknown;
  if (fstatat(Fd(place.folder), place.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  Fill(st, identity);
  return true;
}

bool RemoveAt(const Place& place) { return unlinkat(Fd(place.folder), place.name, 0) == 0; }

bool RenameAt(const Place& from, const Place& to) {
  return renameat(Fd(from.folder), from.name, Fd(to.folder), to.name) == 0;
}

bool Identify(File file, FileIdentity* identity) {
  struct stat st;
  identity->type = FileType::kUnknown;
  if (fstat(Fd(file), &st) != 0) return false;
  Fill(st, identity);
  return true;
}

}  // namespace sys
