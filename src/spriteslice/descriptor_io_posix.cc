// spriteslice's file access on POSIX systems.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "spriteslice/descriptor_io.h"

namespace spriteslice {
namespace {

int Fd(Descriptor fd) { return static_cast<int>(fd); }

}  // namespace

Descriptor OpenSourceFile(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

Descriptor OpenDestinationFile(const char* path) {
  // Band files are build products of one user: read and write for the owner.
  return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

Descriptor StandardOutputFile() { return STDOUT_FILENO; }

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
