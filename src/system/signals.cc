// The watched destination, alike on every system: found again through the
// path it was resolved to when it was watched, compared by identity and
// removed through the descriptor layer, whose calls for it (IdentifyPath,
// RemoveFile) are safe in a signal handler on POSIX systems.
#include "signals.h"

#include "descriptor.h"
#include "signals_system.h"

namespace platform {
namespace {

// Written by the main routine only while the watch flag is down, so that a
// handler never sees half of a record. The path is the destination's with
// every symbolic link resolved: removing a link would leave the file that
// was written.
PathChar watched_path[kMaxPathChars];
FileIdentity watched;

}  // namespace

void WatchDestination(const PathChar* path, File file) {
  LowerWatchFlag();
  // Standard output was there before the program and stays after it.
  if (file.id == StandardOutput().id) return;
  if (!Identify(file, &watched) || watched.type != FileType::kRegular) return;
  // Resolved now, just after the open, so that a link at the path leads to
  // the file that was opened; should the link change in between, the
  // identity check keeps the file it leads to then.
  if (!ResolvePath(path, file, watched_path, kMaxPathChars)) {
    size_t i = 0;
    for (; path[i] != 0; ++i) {
      if (i + 1 == kMaxPathChars) return;
      watched_path[i] = path[i];
    }
    watched_path[i] = 0;
  }
  RaiseWatchFlag();
}

void KeepDestination() { LowerWatchFlag(); }

void RemoveDestination() {
  if (!TakeWatchFlag()) return;
  // What the resolved path names now, a link not followed, must be the very
  // file that was opened, not a link or a file that another program put
  // there since.
  FileIdentity now;
  if (IdentifyPath(watched_path, &now) && now.type == FileType::kRegular &&
      SameFile(now, watched)) {
    RemoveFile(watched_path);
  }
}

}  // namespace platform
