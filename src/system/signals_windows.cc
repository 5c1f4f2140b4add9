// The process on Windows: the console's control handler, and the watch flag
// of signals.cc, which the handler's thread may take. A file still open with
// FILE_SHARE_DELETE, as the programs open theirs, goes when its last handle
// is closed.
#include <windows.h>

#include "signals.h"
#include "signals_system.h"

namespace platform {
namespace {

volatile LONG watching = 0;

// Runs on a thread of its own that the system starts. Returning FALSE hands
// the event on to the default handler, which ends the program.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    RemoveDestination();
  }
  return FALSE;
}

}  // namespace

void SetUpProcess() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool NamesStandardOutput(const wchar_t*) { return false; }

void RaiseWatchFlag() { InterlockedExchange(&watching, 1); }

void LowerWatchFlag() { InterlockedExchange(&watching, 0); }

// Only one thread removes: the main routine or the console handler.
bool TakeWatchFlag() { return InterlockedExchange(&watching, 0) != 0; }

}  // namespace platform
