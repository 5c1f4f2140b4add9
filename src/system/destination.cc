// The destination, alike on every system: opened with the checks that every
// program shares, watched through a duplicate of its descriptor and the
// place it is found at, and cut and removed through the descriptor layer,
// whose calls for it (CutFile, IdentifyAt, RemoveAt, CloseFile) are safe in
// a signal handler on POSIX systems.
//
// The steps of OpenWatched(), each with what a signal there would leave if
// it were not held back:
//   1. find the place and reserve the watch's descriptor, so that nothing
//      from the open to the watch runs out of descriptors
//   2. open: make the file where nothing is, or open the one there
//                                        (signals held: a new empty file)
//   3. compare with standard output and the source, by identity
//   4. lock; a run that holds the lock is waited for with the signals let
//      through, as nothing of this run is there to remove; the caller's own
//      lock is not waited for
//   5. check that the place still names the file, or open it again
//   6. watch: the reserved duplicate, the place, the flag
//   7. let the signals through, then empty the file
// A failure at any step leaves an existing file as it was, and removes the
// file that step 2 made. A FIFO that waits for its reader makes no file:
// that open lets the signals through as well.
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

// The descriptor that becomes the watch's duplicate (Reserve()), held
// while a destination is being opened.
File reserve;

// Lets go of what an open holds besides the file: the place found for it,
// not yet watched, and the reserve.
void LetGo() {
  ClosePlace(&watched.place);
  if (reserve.is_open()) CloseFile(reserve);
  reserve = File{};
}

// Ends an open that failed once `opened` (or no file) was open: removes the
// file when this run made it and its place still names it, whatever the
// step that failed (its identity is asked again, as the call that failed may
// have been that one), closes it, and lets go of the rest.
Opened Fail(File opened, bool created) {
  if (opened.is_open()) {
    FileIdentity made;
    if (created && Identify(opened, &made) && Names(watched.place, made)) RemoveAt(watched.place);
    CloseFile(opened);
  }
  LetGo();
  return Opened::kFailed;
}

// Standard output, as it is, unless the source reads it: the output would
// then land behind the source's bytes.
Opened AsStandardOutput(File source, File* file) {
  bool same = false;
  if (!CompareFiles(source, StandardOutput(), &same) || same) return Opened::kFailed;
  *file = StandardOutput();
  return Opened::kStandardOutput;
}

// Steps 1 to 6 of OpenWatched(), with the signals held. Sets `*created`
// when the file that is watched was made by this run.
Opened OpenAndWatch(const PathChar* path, unsigned mode, File source, File* file, bool* created) {
  SignalsHeld held;
  File opened;
  FileIdentity identity;
  for (int reopens = 0;; ++reopens) {
    bool placed = FindPlace(path, &watched.place);
    if (!placed && kPlacesNewFiles) return Fail(File{}, false);
    if (!reserve.is_open() && !Reserve(&reserve)) return Fail(File{}, false);
    bool fifo_waits = false;
    opened = OpenForWriting(path, watched.place, mode, &fifo_waits, created);
    if (fifo_waits) {
      ReleaseSignals();
      opened = OpenFifoForWriting(path);
      HoldSignals();
    }
    if (!opened.is_open()) {
      Fail(File{}, false);
      // A socket on standard output cannot be opened by name (ENXIO): it is
      // known by what the name leads to.
      FileIdentity named;
      FileIdentity output;
      if (IdentifyName(path, &named) && Identify(StandardOutput(), &output) &&
          SameFile(named, output)) {
        return AsStandardOutput(source, file);
      }
      return Opened::kFailed;
    }
    if (!MakeBlocking(opened)) return Fail(opened, *created);
    // An identity that cannot be read is a failure, never taken for a device
    // or an empty file. Devices and pipes have none on Windows.
    bool known = Identify(opened, &identity);
    if (!known && identity.type != FileType::kOther) return Fail(opened, *created);
    // Standard output by identity: /dev//stdout, a link to it, the file that
    // a shell's `>>` opened. Opened without emptying, compared, and only then
    // emptied: a check by name before opening could be raced, this one
    // cannot. Case-insensitive names, hard links and symbolic links all end
    // at the same identity. Standard output whose identity cannot be read (a
    // handle that Windows gives without the right to read it) is no file
    // that the run opens.
    FileIdentity output;
    if (known && Identify(StandardOutput(), &output) && SameFile(identity, output)) {
      CloseFile(opened);
      LetGo();
      return AsStandardOutput(source, file);
    }
    bool same = false;
    if (!CompareFiles(source, opened, &same)) return Fail(opened, *created);
    if (same) {
      LetGo();
      *file = opened;
      return Opened::kSource;
    }
    // Devices and pipes have no length to cut and nothing to remove.
    if (identity.type != FileType::kRegular) {
      LetGo();
      *file = opened;
      return Opened::kFile;
    }
    if (!placed && !FindPlace(path, &watched.place)) return Fail(opened, *created);
    bool busy = false;
    bool locked = LockAsEveryRun(opened, &busy);
    // Another open file held the lock, whoever made the file: it is not this
    // run's to remove.
    if (busy) *created = false;
    if (!locked) return Fail(opened, *created);
    // The lock is taken on the file that was opened; the name may lead
    // elsewhere by now (the run that was waited for removed it, or put
    // another in its place, or one did so between the open and the lock).
    // What the name leads to now is opened again.
    if (Names(watched.place, identity)) break;
    Fail(opened, *created);
    if (reopens == kMaxReopens) return Opened::kFailed;
  }
  // Nothing here can run out of descriptors: the duplicate takes the
  // reserved number.
  if (!DuplicateInto(opened, &reserve)) return Fail(opened, *created);
  watched.file = reserve;
  reserve = File{};
  watched.identity = identity;
  watched.placed = true;
  RaiseWatchFlag();
  *file = opened;
  return Opened::kFile;
}

}  // namespace

Opened OpenWatched(const PathChar* path, unsigned mode, File source, File* file) {
  *file = File{};
  // Written through the descriptor as it is, known by name even where the
  // system cannot open it again.
  if (NamesStandardOutput(path)) return AsStandardOutput(source, file);
  // One destination at a time: the last one watched is let go, with its
  // lock, before this one is opened.
  KeepDestination();
  bool created = false;
  Opened opened = OpenAndWatch(path, mode, source, file, &created);
  if (opened != Opened::kFile || !watched.file.is_open()) return opened;
  // Watched before it is emptied, so that a signal from here on removes it
  // rather than leaving it empty. A regular file starts empty, so that a run
  // that is killed leaves a short file, never the new bytes in front of the
  // old file's tail.
  if (!EmptyFile(*file)) {
    // A file that this run made holds nothing of another: it goes.
    if (created) {
      RemoveDestination();
    } else {
      KeepDestination();
    }
    CloseFile(*file);
    *file = File{};
    return Opened::kFailed;
  }
  return Opened::kFile;
}

bool LockAsEveryRun(File file, bool* busy) {
  *busy = false;
  switch (LockFile(file, LockWait::kNoWait)) {
    case Lock::kTaken:
    case Lock::kNone:  // no locks on this file system: the run goes on
      return true;
    case Lock::kFailed:
      return false;
    case Lock::kBusy:
      break;
  }
  *busy = true;
  // The caller's own lock: the caller orders the runs that share it.
  if (LockHeldByInherited(file)) return true;
  ReleaseSignals();
  Lock waited = LockFile(file, LockWait::kWait);
  HoldSignals();
  return waited == Lock::kTaken || waited == Lock::kNone;
}

bool WatchNewFile(const Place& place, File file) {
  SignalsHeld held;
  if (!StartWatch(file)) return false;
  watched.place = place;
  watched.place.folder = File{};
  if (place.folder.is_open()) {
    watched.place.folder = Duplicate(place.folder);
    if (!watched.place.folder.is_open()) {
      CloseWatched();
      return false;
    }
  }
  watched.placed = true;
  RaiseWatchFlag();
  return true;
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
