// The watched destination: the file a run is writing, which must not outlive
// a run that fails or is interrupted, for a half-written file would look like
// a good one to make and to the user. Opened with the checks that every
// program shares, locked, watched, and removed after a failure (here) or a
// signal (the process's handlers, process.h).
//
// destination.cc does it through the descriptor layer (descriptor.h), alike
// on every system; the flag and the hold that it shares with the handlers
// are in watch_flag.h.
#ifndef SYSTEM_DESTINATION_H_
#define SYSTEM_DESTINATION_H_

#include "descriptor.h"
#include "path.h"
#include "process.h"

namespace sys {

// What OpenWatched() found at a destination's path.
enum class Opened {
  // A regular file, locked (LockFile()), watched and emptied; or a device or
  // a pipe, as it is.
  kFile,
  // The file open as standard output, whatever name led to it (the same
  // device and inode): StandardOutput() itself, as it is, at its offset and
  // in its own append mode, and neither locked, watched, emptied nor cut.
  kStandardOutput,
  // The very file that the source reads, under whatever name: open, as it
  // is, and not watched.
  kSource,
  // It did not open, or a step after the open failed (an identity that
  // could not be read, no descriptor left, a lock that failed, a name that
  // led elsewhere at every try); nothing is watched.
  kFailed,
};

// How often a destination, or a source that is to be replaced, is opened
// again when the name leads to another file once it is locked: the run that
// was waited for removed it, or put another in its place.
constexpr int kMaxReopens = 8;

// Takes the lock of `file`, open on a regular file, as every run takes the
// lock of the file it writes, with the signals held (SignalsHeld): at once
// when it is free; else, unless the caller of the program holds it through a
// descriptor the program was started with (LockHeldByInherited()), after
// waiting for the run that holds it, with the signals let through
// meanwhile, as nothing of this run is there to remove. A file system that
// keeps no locks is no failure: the run goes on unlocked. False when the
// lock fails. Sets `*busy` when another open file held the lock.
bool LockAsEveryRun(File file, bool* busy);

// Opens `path` for a destination, for writing only: a missing file is
// made (`mode` less the umask on POSIX systems) only where nothing is, so
// that the run knows it made it; a FIFO waits for its reader. The place of
// the file is found, and the descriptor of the watch reserved, before it is
// opened. A regular file that is neither standard output nor the file that
// `source` reads is then locked, waiting for another run that holds the
// lock to end (not for a lock that the caller itself holds through a
// descriptor that the program was started with: LockHeldByInherited()),
// checked to be still what the path leads to (opened again when it is not,
// up to kMaxReopens times), watched and only then emptied, so that a run that dies
// leaves nothing of the older file, one that is interrupted leaves no file,
// and two runs on one file write one after the other. On a file system that
// keeps no locks the run goes on unlocked. Standard output that cannot be
// opened by name (a socket) is known by what the name leads to. The signals
// are held from before the open until the file is watched. Sets `*file` to
// what it opened. kFailed when any step fails, a call that reads an
// identity included: an existing file is then left as it was, a file that
// the open made is removed, and nothing is watched.
Opened OpenWatched(const PathChar* path, unsigned mode, File source, File* file);

// Watches `file` as the destination being written, made at `place` just
// now, so that a failure removes it: keeps a duplicate of `file` (and with
// it its lock) and of the place's folder until the destination is kept or
// removed. Only a regular file is watched. False when that fails (no
// descriptor is left, or its identity cannot be read); nothing is watched
// then, and the file is the caller's to remove.
bool WatchNewFile(const Place& place, File file);

// The destination is complete (or kept by choice): nothing removes it. Its
// lock goes when `file` is closed too.
void KeepDestination();

// Removes the watched destination, after a failure: first cuts the file to
// length 0, so that no name of it holds a part of the output (another hard
// link, or a name in a folder where it cannot be removed); then removes its
// place when that still names the very file that was opened (the same device
// and inode, or volume and file index) and nothing else: a file that
// another program put there, or a symbolic link made since, stays, and so
// does a link that led to it. Then watches nothing. The signals are held
// meanwhile, so that one that comes then ends the program only once the
// file is gone.
void RemoveDestination();

}  // namespace sys

#endif  // SYSTEM_DESTINATION_H_
