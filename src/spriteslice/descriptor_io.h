// spriteslice's own file access: unbuffered descriptors for the sprite block
// file and the band file. Every result is checked here, once; callers get a
// descriptor or -1, and true or false.
#ifndef SPRITESLICE_DESCRIPTOR_IO_H_
#define SPRITESLICE_DESCRIPTOR_IO_H_

#include <cstddef>
#include <cstdint>

#include "spriteslice/sprite_table.h"

namespace spriteslice {

// Opens `path` for reading only. Returns the descriptor, or -1. A directory
// opens, and fails on its first read.
int OpenSourceFile(const char* path);

// Opens `path` for reading and writing: created with mode 0600 when absent,
// truncated to length 0 when present. Returns the descriptor, or -1.
int OpenDestinationFile(const char* path);

// Writes all `size` bytes of `bytes` to `fd`, in as few requests as the
// descriptor accepts. Returns false when a write fails.
bool WriteAll(int fd, const uint8_t* bytes, size_t size);

// Closes `fd`; returns false when closing reports an error, which for a
// destination can mean data that never reached the disk.
bool CloseFile(int fd);

// A source that reads a descriptor as it comes: a pipe may hand over fewer
// bytes than asked for, and the sprite table asks again.
class DescriptorSource : public SpriteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  bool Read(uint8_t* into, size_t capacity, size_t* got) override;

 private:
  int fd_;
};

}  // namespace spriteslice

#endif  // SPRITESLICE_DESCRIPTOR_IO_H_
