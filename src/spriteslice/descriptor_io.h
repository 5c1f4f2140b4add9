// spriteslice's own file access: unbuffered descriptors for the sprite block
// file, the band file and the report line. Every result is checked here,
// once; callers get a descriptor or kNoDescriptor, and true or false.
//
// spriteslice keeps this apart from the converters' file side
// (platform/files.h), for its files follow other rules: the whole source is
// read straight into the sprite table by requests of a block each, whatever
// a pipe hands over at a time; the band file is opened for reading and
// writing, new files for the owner only (0600), and it may be the source
// itself, since the source is closed before it is opened; the band file goes
// out in one write request. Of the platform it takes only the entry point
// and its path type.
//
// One interface, one implementation per system: descriptor_io_posix.cc, and
// descriptor_io_windows.cc on Windows (handles, wide-character paths, no C
// runtime text mode anywhere).
#ifndef SPRITESLICE_DESCRIPTOR_IO_H_
#define SPRITESLICE_DESCRIPTOR_IO_H_

#include <cstddef>
#include <cstdint>

#include "platform/entry.h"
#include "spriteslice/sprite_table.h"

namespace spriteslice {

// An open file: a POSIX descriptor or a Windows handle, held as a number.
using Descriptor = intptr_t;
inline constexpr Descriptor kNoDescriptor = -1;

// Opens `path` for reading only. Returns the descriptor, or kNoDescriptor. A
// directory either fails to open (Windows) or fails on its first read.
Descriptor OpenSourceFile(const platform::PathChar* path);

// Opens `path` for reading and writing: created when absent (mode 0600 on
// POSIX systems; on Windows, which has no modes, a file that is not
// read-only), cut to length 0 when present. Returns the descriptor, or
// kNoDescriptor.
Descriptor OpenDestinationFile(const platform::PathChar* path);

// The program's standard output.
Descriptor StandardOutputFile();

// Writes all `size` bytes of `bytes` to `fd`, in as few requests as the
// descriptor accepts. Returns false when a write fails.
bool WriteAll(Descriptor fd, const uint8_t* bytes, size_t size);

// Closes `fd`; returns false when closing reports an error, which for a
// destination can mean data that never reached the disk.
bool CloseFile(Descriptor fd);

// A source that reads a descriptor as it comes: a pipe may hand over fewer
// bytes than asked for, and the sprite table asks again. A pipe whose writer
// has closed it has ended.
class DescriptorSource : public SpriteSource {
 public:
  explicit DescriptorSource(Descriptor fd) : fd_(fd) {}
  bool Read(uint8_t* into, size_t capacity, size_t* got) override;

 private:
  Descriptor fd_;
};

}  // namespace spriteslice

#endif  // SPRITESLICE_DESCRIPTOR_IO_H_
