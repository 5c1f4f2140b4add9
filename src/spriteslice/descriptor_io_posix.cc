// spriteslice's file access on POSIX systems.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/process.h"
#include "spriteslice/descriptor_io.h"

namespace spriteslice {
namespace {

static_assert(kMaxPathChars >= PATH_MAX, "realpath() fills up to PATH_MAX bytes");

int Fd(Descriptor fd) { return static_cast<int>(fd); }

// The new file's name in the replaced file's folder. Its length does not
// depend on the replaced file's name, which may already be as long as the
// file system takes. mkostemp() replaces the six X with characters that make
// a new name.
constexpr char kNewFileName[] = ".spriteslice-XXXXXX";

// Makes the new file that replaces the source `source_stat`, which `path`
// names through some name.
bool OpenReplacement(const char* path, const struct stat& source_stat, BandFileTarget* target) {
  // The rename must land on the file itself, not on a symbolic link to it,
  // and the new file must be in the file's folder, on its file system.
  if (realpath(path, target->replaced_file) == nullptr) return false;
  const char* slash = std::strrchr(target->replaced_file, '/');
  if (slash == nullptr) return false;  // realpath() gives an absolute path
  size_t folder = static_cast<size_t>(slash - target->replaced_file) + 1;
  if (folder + sizeof kNewFileName > kMaxPathChars) return false;
  std::memcpy(target->new_file, target->replaced_file, folder);
  std::memcpy(target->new_file + folder, kNewFileName, sizeof kNewFileName);
  int fd = mkostemp(target->new_file, O_CLOEXEC);
  if (fd < 0) return false;
  // The band file takes the source's owner and group where the system lets
  // this user give them (root may; others may give a group they are in),
  // then its permissions (set-id bits aside), as the file that was there had
  // them. Mode last: a change of owner may clear bits.
  if (fchown(fd, source_stat.st_uid, source_stat.st_gid) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), source_stat.st_gid);
  }
  if (fchmod(fd, source_stat.st_mode & 0777) != 0) {
    close(fd);
    unlink(target->new_file);
    return false;
  }
  target->fd = fd;
  target->written_path = target->new_file;
  target->replaces_source = true;
  target->standard_output = false;
  return true;
}

}  // namespace

Descriptor OpenSourceFile(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

bool OpenBandFile(const char* path, Descriptor source, BandFileTarget* target) {
  struct stat src;
  struct stat dst;
  if (fstat(Fd(source), &src) != 0) return false;
  if (platform::NamesStandardOutput(path)) {
    // Standard output as it is, at its offset and in its own append mode,
    // never emptied; as the source it would take the band file behind the
    // sprite blocks, so it is refused then.
    if (fstat(STDOUT_FILENO, &dst) != 0 || (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)) {
      return false;
    }
    target->fd = STDOUT_FILENO;
    target->written_path = path;
    target->replaces_source = false;
    target->standard_output = true;
    return true;
  }
  // Opened without O_TRUNC, compared with the source, and only then cut: a
  // check by name before opening could be raced, this one cannot.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  if (fstat(fd, &dst) != 0) {
    close(fd);
    return false;
  }
  if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
    close(fd);
    return OpenReplacement(path, src, target);
  }
  // Devices and pipes have no length to cut; a regular file starts empty.
  if (S_ISREG(dst.st_mode) && ftruncate(fd, 0) != 0) {
    close(fd);
    return false;
  }
  target->fd = fd;
  target->written_path = path;
  target->replaces_source = false;
  target->standard_output = false;
  return true;
}

bool WriteAll(Descriptor fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t put = write(Fd(fd), bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool RenameOver(const char* from, const char* to) { return rename(from, to) == 0; }

bool SyncFile(Descriptor fd) {
  int status;
  do {
    status = fsync(Fd(fd));
  } while (status != 0 && errno == EINTR);
  return status == 0;
}

bool PrintBytes(const uint8_t* bytes, size_t size) { return WriteAll(STDOUT_FILENO, bytes, size); }

bool CloseFile(Descriptor fd) { return close(Fd(fd)) == 0; }

bool DescriptorSource::Read(uint8_t* into, size_t capacity, size_t* got) {
  for (;;) {
    ssize_t n = read(Fd(fd_), into, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    *got = static_cast<size_t>(n);
    return true;
  }
}

}  // namespace spriteslice
