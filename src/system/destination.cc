// The destination, alike on every system: opened with the checks that every
// program shares, watched through a duplicate of its descriptor and the
// place it is found at, and cut and removed through the descriptor layer,
// whose calls for it (CutFile, IdentifyAt, RemoveAt, CloseFile) are safe in
// a signal handler on POSIX systems.
//
// The steps of OpenWatched(), each with what a signal there would leave if
// it were not held back:
//   1. open, creating a missing file   (signals held: a new empty file)
//   2. compare with standard output and the source, by identity
//   3. lock; a run that holds the lock is waited for with the signals let
//      through, as nothing of this run is there to remove
//   4. watch: duplicate, find the place, raise the flag
//   5. let the signals through, then empty the file
// A FIFO that waits for its reader makes no file: that open lets the
// signals through as well.
#include "destination.h"

#include "descriptor.h"
#include "process.h"
#include "watch_flag.h"

namespace sys {
namespace {

// Written by the main routine only while the watch flag is down and the
// signals are held, so that a handler never sees half of a record.
struct Watched {
  File file;  // a duplicate of the destination's descriptor, or no file
  bool placed = false;
  Place place;  // where the file is, when placed
  FileIdentity identity;
} watched;

// How often a destination is opened again when the run that was waited for
// has removed or replaced it in the meantime.
constexpr int kMaxReopens = 8;

// Lets go of the record's duplicate and folder; watches nothing after.
void CloseWatched() {
  if (watched.file.is_open()) CloseFile(watched.file);
  watched.file = File{};
  if (watched.placed) ClosePlace(&watched.place);
  watched.placed = false;
}

// Starts a record for `file`: true when it is a regular file whose
// duplicate is kept.
bool StartWatch(File file) {
  LowerWatchFlag();
  CloseWatched();
  if (!Identify(file, &watched.identity) || watched.identity.type != FileType::kRegular) {
    return false;
  }
  watched.file = Duplicate(file);
  return watched.file.is_open();
}

// Whether `place` names `identity` now, as a regular file.
bool Names(const Place& place, const FileIdentity& identity) {
  FileIdentity now;
  return IdentifyAt(place, &now) && now.type == FileType::kRegular && SameFile(now, identity);
}

}  // namespace

Opened OpenWatched(const PathChar* path, unsigned mode, File source, File* file) {
  *file = File{};
  bool same = false;
  if (NamesStandardOutput(path)) {
    // Written through the descriptor as it is; as the source it would take
    // the output behind the source's bytes, so it is refused then.
    if (!CompareFiles(source, StandardOutput(), &same) || same) return Opened::kFailed;
    *file = StandardOutput();
    return Opened::kStandardOutput;
  }
  // One destination at a time: the last one watched is let go, with its
  // lock, before this one is opened.
  KeepDestination();
  for (int reopens = 0;; ++reopens) {
    SignalsHeld held;
    bool fifo_waits = false;
    File opened = OpenForWriting(path, mode, &fifo_waits);
    if (fifo_waits) {
      ReleaseSignals();
      opened = OpenFifoForWriting(path);
      HoldSignals();
    }
    if (!opened.is_open()) return Opened::kFailed;
    // Standard output by identity: /dev//stdout, a link to it, the file that
    // a shell's `>>` opened. Opened without emptying, compared, and only then
    // emptied: a check by name before opening could be raced, this one
    // cannot. Case-insensitive names, hard links and symbolic links all end
    // at the same identity.
    bool is_output = false;
    if (CompareFiles(opened, StandardOutput(), &is_output) && is_output) {
      CloseFile(opened);
      if (!CompareFiles(source, StandardOutput(), &same) || same) return Opened::kFailed;
      *file = StandardOutput();
      return Opened::kStandardOutput;
    }
    if (!CompareFiles(source, opened, &same)) {
      CloseFile(opened);
      return Opened::kFailed;
    }
    *file = opened;
    if (same) return Opened::kSource;
    FileIdentity identity;
    if (!Identify(opened, &identity) || identity.type != FileType::kRegular) {
      return Opened::kFile;  // devices and pipes have no length to cut
    }
    bool waited = LockFile(opened, LockWait::kNoWait) == Lock::kBusy;
    if (waited) {
      ReleaseSignals();
      LockFile(opened, LockWait::kWait);
      HoldSignals();
    }
    // The run that held the lock may have removed the file, or put another
    // in its place: this one then opens what the name leads to now.
    if (!WatchDestination(path, opened) && waited && reopens < kMaxReopens) {
      KeepDestination();
      CloseFile(opened);
      continue;
    }
    break;
  }
  // Watched before it is emptied, so that a signal from here on removes it
  // rather than leaving it empty. A regular file starts empty, so that a run
  // that is killed leaves a short file, never the new bytes in front of the
  // old file's tail.
  if (!EmptyFile(*file)) {
    KeepDestination();
    CloseFile(*file);
    *file = File{};
    return Opened::kFailed;
  }
  return Opened::kFile;
}

bool WatchDestination(const PathChar* path, File file) {
  SignalsHeld held;
  if (!StartWatch(file)) return false;
  bool placed = FindPlace(path, &watched.place);
  if (placed && !Names(watched.place, watched.identity)) {
    ClosePlace(&watched.place);
    placed = false;
  }
  watched.placed = placed;
  RaiseWatchFlag();
  return watched.placed;
}

void WatchNewFile(const Place& place, File file) {
  SignalsHeld held;
  if (!StartWatch(file)) return;
  watched.place = place;
  watched.place.folder = place.folder.is_open() ? Duplicate(place.folder) : File{};
  watched.placed = true;
  RaiseWatchFlag();
}

void KeepDestination() {
  SignalsHeld held;
  LowerWatchFlag();
  CloseWatched();
}

void RemoveDestination() {
  SignalsHeld held;
  RemoveWatched();
}

void RemoveWatched() {
  if (!TakeWatchFlag()) return;
  // Cut first: a name that cannot be removed, and every other hard link,
  // then hold nothing of the output.
  CutFile(watched.file);
  // What the place names now, a link not followed, must be the very file
  // that was opened, not a link or a file that another program put there
  // since.
  if (watched.placed && Names(watched.place, watched.identity)) RemoveAt(watched.place);
  CloseWatched();
}

}  // namespace sys
