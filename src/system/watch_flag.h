// What destination.cc, the watched destination, asks of each system's
// process side (process_posix.cc, process_windows.cc): a flag that says
// whether a destination is watched, which a signal handler (POSIX systems)
// or the console's handler thread (Windows) may take at any moment, and the
// hold that keeps them away while the main routine changes what is watched;
// and what the handlers ask of destination.cc: RemoveWatched().
#ifndef SYSTEM_WATCH_FLAG_H_
#define SYSTEM_WATCH_FLAG_H_

namespace sys {

// Sets the flag: the watched record is complete.
void RaiseWatchFlag();
// Clears the flag; a handler then leaves the record alone.
void LowerWatchFlag();
// Clears the flag and returns whether it was set, so that only one of the
// main routine and a handler removes the destination.
bool TakeWatchFlag();

// The hold of SignalsHeld: blocks the caught signals (POSIX systems) or
// keeps the console's handler waiting (Windows) until the outermost hold is
// released. Called by the main routine only.
void HoldSignals();
void ReleaseSignals();

// Removes the watched destination, when the flag is up: the part of
// RemoveDestination() that a handler runs, with the signals held already.
void RemoveWatched();

}  // namespace sys

#endif  // SYSTEM_WATCH_FLAG_H_
