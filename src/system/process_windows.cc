// The process on Windows: the console's control handler, the hold, and the
// watch flag of destination.cc, which the handler's thread may take. A file
// still open with FILE_SHARE_DELETE, as the programs open theirs, goes when
// its last handle is closed.
#include <windows.h>

#include "descriptor.h"
#include "process.h"
#include "watch_flag.h"

namespace sys {
namespace {

volatile LONG watching = 0;

// The hold: the main routine owns it while it changes what is watched, the
// handler while it removes, so that neither sees the other half done.
SRWLOCK hold_lock = SRWLOCK_INIT;
int holds = 0;  // the main routine's depth of holds

// Runs on a thread of its own that the system starts. Returning FALSE hands
// the event on to the default handler, which ends the program.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    AcquireSRWLockExclusive(&hold_lock);
    RemoveWatched();
    ReleaseSRWLockExclusive(&hold_lock);
  }
  return FALSE;
}

}  // namespace

void SetUpProcess() {
  OpenClosedStandardStreams();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RaiseWatchFlag() { InterlockedExchange(&watching, 1); }

void LowerWatchFlag() { InterlockedExchange(&watching, 0); }

// Only one thread removes: the main routine or the console handler.
bool TakeWatchFlag() { return InterlockedExchange(&watching, 0) != 0; }

SignalsHeld::SignalsHeld() { HoldSignals(); }
SignalsHeld::~SignalsHeld() { ReleaseSignals(); }

void HoldSignals() {
  if (holds++ == 0) AcquireSRWLockExclusive(&hold_lock);
}

void ReleaseSignals() {
  if (--holds == 0) ReleaseSRWLockExclusive(&hold_lock);
}

}  // namespace sys
