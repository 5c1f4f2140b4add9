// spriteslice's own file access: unbuffered descriptors for the sprite block
// file, the band file and the report line. Every result is checked here,
// once; callers get a descriptor or kNoDescriptor, and true or false.
//
// spriteslice keeps this apart from the converters' file side
// (platform/files.h), for its files follow other rules: the whole source is
// read straight into the sprite table by requests of a block each, whatever
// a pipe hands over at a time; new band files are for the owner only (0600);
// the band file may be the source itself, and then replaces it whole, or not
// at all; the band file goes out in one write request. Of the platform it
// takes only the entry point, its path type, the names of standard output
// and the watched destination.
//
// One interface, one implementation per system: descriptor_io_posix.cc, and
// descriptor_io_windows.cc on Windows (handles, wide-character paths, no C
// runtime text mode anywhere); descriptor_io.cc holds what is built on top of
// them alike.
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

// The longest path, in characters with its terminating zero, that a band
// file replacing its source may have: the longest that Windows takes, and
// more than POSIX systems' PATH_MAX.
inline constexpr size_t kMaxPathChars = 32768;

// Opens `path` for reading only. Returns the descriptor, or kNoDescriptor. A
// directory either fails to open (Windows) or fails on its first read.
Descriptor OpenSourceFile(const platform::PathChar* path);

// Closes `fd`; returns false when closing reports an error, which for a
// destination can mean data that never reached the disk.
bool CloseFile(Descriptor fd);

// Owns a descriptor and closes it when it goes out of scope, so that every
// early return closes it too. For files that are only read, whose close
// loses nothing.
class DescriptorCloser {
 public:
  explicit DescriptorCloser(Descriptor fd) : fd_(fd) {}
  ~DescriptorCloser() { Close(); }
  DescriptorCloser(const DescriptorCloser&) = delete;
  DescriptorCloser& operator=(const DescriptorCloser&) = delete;
  Descriptor get() const { return fd_; }
  // Closes the descriptor now; later calls and the destructor do nothing.
  void Close() {
    if (fd_ != kNoDescriptor) CloseFile(fd_);
    fd_ = kNoDescriptor;
  }

 private:
  Descriptor fd_;
};

// Where the band file goes. Large: keep it in static storage.
struct BandFileTarget {
  Descriptor fd = kNoDescriptor;  // open for writing only
  // The file the bytes go to: the destination path, or new_file.
  const platform::PathChar* written_path = nullptr;
  // Set when the destination is the source itself, under any name: the band
  // file is written to new_file, a new file in the folder of replaced_file
  // with the source's owner, group (where the system allows) and
  // permissions, flushed to the disk and renamed over replaced_file once it
  // is complete. replaced_file is the destination path with every symbolic
  // link resolved: a hard link in another folder is replaced there, and the
  // source's own name keeps the sprite blocks.
  bool replaces_source = false;
  // Set when the destination names standard output (/dev/stdout and the
  // like): fd is standard output as it is, written at its offset and in its
  // own append mode, and never closed.
  bool standard_output = false;
  platform::PathChar new_file[kMaxPathChars] = {};
  platform::PathChar replaced_file[kMaxPathChars] = {};
};

// Opens `path` for the band file, for writing only, so that a FIFO waits for
// its reader and a write-only file (mode 0200) opens. A missing file is
// created (mode 0600 on POSIX systems; on Windows, which has no modes, a file
// that is not read-only); a regular file is cut to length 0, unless it is the
// file that `source` reads, which stays as it is (see BandFileTarget).
// Devices and pipes are opened as they are; a name of standard output
// (platform::NamesStandardOutput()) gives standard output, unless it is the
// source. Returns false when the file cannot be opened, or when the new file
// cannot be made.
bool OpenBandFile(const platform::PathChar* path, Descriptor source, BandFileTarget* target);

// Writes all `size` bytes of `bytes` to the target, closes it, and renames
// the new file over the source when it replaces the source. Returns false
// when a write, the close or the rename fails; target->written_path then
// holds a part of the band file or nothing, and is the caller's to remove.
bool WriteBandFile(BandFileTarget* target, const uint8_t* bytes, size_t size);

// Writes all `size` bytes of `bytes` to standard output. Returns false when a
// write fails.
bool PrintBytes(const uint8_t* bytes, size_t size);

// Writes all `size` bytes of `bytes` to `fd`, in as many requests as it
// takes. Returns false when a write fails.
bool WriteAll(Descriptor fd, const uint8_t* bytes, size_t size);

// Flushes what was written to `fd` to the disk. Returns false when that
// fails.
bool SyncFile(Descriptor fd);

// Puts the file `from` in the place of `to`, which it replaces. Returns false
// when that fails; both names are then as they were.
bool RenameOver(const platform::PathChar* from, const platform::PathChar* to);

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
