#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

int OpenSource(const char* path) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

int OpenRegularSource(const char* path, FileIdentity* identity) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. O_NOCTTY: a
  // terminal named as the source does not become the controlling terminal.
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  identity->device = static_cast<uint64_t>(st.st_dev);
  identity->inode = static_cast<uint64_t>(st.st_ino);
  identity->size = static_cast<int64_t>(st.st_size);
  identity->modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return fd;
}

int OpenDestination(const char* path, int source_fd) {
  // Open without O_TRUNC, compare identities, and only then truncate: a check
  // by name before opening could be raced, this one cannot.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat src;
  struct stat dst;
  if (fstat(fd, &dst) != 0 ||
      (fstat(source_fd, &src) == 0 && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)) {
    close(fd);
    return -1;
  }
  // Devices and pipes have no length to cut; a regular file starts empty.
  if (S_ISREG(dst.st_mode) && ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseSource(int fd) { close(fd); }

void Print(const char* text) {
  size_t size = std::strlen(text);
  while (size > 0) {
    ssize_t put = write(STDOUT_FILENO, text, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return;  // Nowhere left to report a console failure.
    }
    text += put;
    size -= static_cast<size_t>(put);
  }
}

void PrintF(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Print(line);
}

}  // namespace platform
