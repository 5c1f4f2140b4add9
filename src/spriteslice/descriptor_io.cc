#include "spriteslice/descriptor_io.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace spriteslice {

int OpenSourceFile(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

int OpenDestinationFile(const char* path) {
  // Band files are build products of one user: read and write for the owner.
  return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool CloseFile(int fd) { return close(fd) == 0; }

bool DescriptorSource::Read(uint8_t* into, size_t capacity, size_t* got) {
  for (;;) {
    ssize_t n = read(fd_, into, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    *got = static_cast<size_t>(n);
    return true;
  }
}

}  // namespace spriteslice
