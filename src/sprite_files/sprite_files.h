// spriteslice's file access: the sprite block file and the band file, over
// the system's descriptor layer (descriptor.h), unbuffered. Every result is
// checked here, once; callers get a file or none, and true or false.
//
// spriteslice keeps this apart from the converters' file side
// (files.h), for its files follow other rules, which are all that is
// here: the whole source is read straight into the sprite table by requests
// of a block each, whatever a pipe hands over at a time; new band files are
// for the owner only (0600); the band file may be the source itself, and then
// replaces it whole, or not at all, through a new file and a rename; the band
// file goes out in one write request. Of system/ it takes only the
// descriptor layer, the watched destination (destination.h) and the hold of
// the signals (process.h).
//
// sprite_files.cc holds the rules alike on every system; sprite_replacement_posix.cc
// and sprite_replacement_windows.cc make the new file that replaces the source, each
// as its system names and owns files.
#ifndef SPRITE_FILES_SPRITE_FILES_H_
#define SPRITE_FILES_SPRITE_FILES_H_

#include <cstddef>
#include <cstdint>

#include "descriptor.h"
#include "path.h"
#include "sprite_table.h"

namespace sprite_files {

// Where the band file goes. Large: keep it in static storage.
struct BandFileTarget {
  sys::File file;  // open for writing only
  // Set when the destination is the source itself, under any name: the band
  // file is written to new_file, a new file in the folder of replaced with
  // the source's owner, group (where the system allows) and permissions,
  // flushed to the disk and renamed over replaced once it is complete.
  // replaced is where the destination path leads, symbolic links followed:
  // a hard link in another folder is replaced there, and the source's own
  // name keeps the sprite blocks.
  bool replaces_source = false;
  // Set when the destination is standard output, under any name: file is
  // standard output as it is, written at its offset and in its own append
  // mode, and never closed.
  bool standard_output = false;
  sys::Place new_file;
  sys::Place replaced;
};

// Opens the source `path` for reading, waiting for a FIFO's writer. When
// `destination` leads to the same file (by identity, symbolic links
// followed), the band file is to replace it: it must then be a regular file
// (a device, a FIFO or a socket is refused), and it is locked as
// sys::OpenWatched() locks a destination, waiting for another run that
// holds the lock (not for the caller's own), so that no run writes it while
// it is read and until its replacement is in place. A source that the path
// no longer leads to once locked (the run waited for replaced it) is opened
// again. Sets `*locked` then. Returns no file when the source cannot be
// opened or its identity read, when it is refused, when the lock fails, or
// when the path led elsewhere at every try.
sys::File OpenSource(const sys::PathChar* path, const sys::PathChar* destination, bool* locked);

// Opens `path` for the band file as sys::OpenWatched() does, for
// writing only, so that a FIFO waits for its reader and a write-only file
// (mode 0200) opens. A missing file is created with mode 0600 on POSIX
// systems (on Windows, which has no modes, a file that is not read-only).
// The file that `source` reads, under any name, stays as it is: a new file
// replaces it (see BandFileTarget) and is watched then; only a regular
// source that OpenSource() found and locked (`source_locked`) is replaced.
// Standard output is refused when it is the source. Returns false when the
// file cannot be opened, when the identity of either cannot be read, when
// the source would be replaced without its lock, or when the new file
// cannot be made; nothing is watched then.
bool OpenBandFile(const sys::PathChar* path, sys::File source, bool source_locked,
                  BandFileTarget* target);

// Writes all `size` bytes of `bytes` to the target, closes it, and renames
// the new file over the source when it replaces the source, keeping the
// watched destination (sys::KeepDestination()) with the signals held,
// so that the renamed file is never taken for a part of one. Returns false
// when a write, the close or the rename fails; the watched file then holds a
// part of the band file or nothing, and is the caller's to remove.
bool WriteBandFile(BandFileTarget* target, const uint8_t* bytes, size_t size);

// Makes the new file that replaces the source `source` at
// `target->replaced`, the place of the source's file that the destination's
// path leads to, watches it (sys::WatchNewFile()) and fills `target` for it.
// The signals are held from before the new file is made until it is
// watched. Returns false when the new file cannot be made or watched, and
// leaves no new file then. One
// implementation per system, used by OpenBandFile().
bool OpenReplacement(sys::File source, BandFileTarget* target);

// A source that reads a file as it comes: a pipe may hand over fewer bytes
// than asked for, and the sprite table asks again. A pipe whose writer has
// closed it has ended.
class DescriptorSource : public spriteslice::SpriteSource {
 public:
  explicit DescriptorSource(sys::File file) : file_(file) {}
  bool Read(uint8_t* into, size_t capacity, size_t* got) override;

 private:
  sys::File file_;
};

}  // namespace sprite_files

#endif  // SPRITE_FILES_SPRITE_FILES_H_
