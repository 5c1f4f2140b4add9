// The process on POSIX systems: the signal dispositions, and the watch flag
// of signals.cc, which a signal handler may take.
#include <signal.h>
#include <string.h>

#include "signals.h"
#include "signals_system.h"

namespace platform {
namespace {

// The signals that end a run which could be left half-written: Ctrl-C,
// Ctrl-\, kill's default, and a terminal or a session that goes away.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t watching = 0;

void OnTerminatingSignal(int signal_number) {
  RemoveDestination();
  // SA_RESETHAND has restored the default action, and the signal is held
  // while this handler runs: raised again, it ends the program as soon as
  // the handler returns, with the status that the signal gives.
  raise(signal_number);
}

void RemoveOnSignal(int signal_number) {
  struct sigaction old_action;
  if (sigaction(signal_number, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) {
    return;  // a shell that started us in the background keeps it ignored
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminatingSignal;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  // One handler at a time: a second signal waits until the first has
  // removed the destination and ended the program.
  sigemptyset(&action.sa_mask);
  for (int other : kTerminatingSignals) sigaddset(&action.sa_mask, other);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SetUpProcess() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : kTerminatingSignals) RemoveOnSignal(signal_number);
}

bool NamesStandardOutput(const char* path) {
  return strcmp(path, "/dev/stdout") == 0 || strcmp(path, "/dev/fd/1") == 0 ||
         strcmp(path, "/proc/self/fd/1") == 0;
}

void RaiseWatchFlag() { watching = 1; }

void LowerWatchFlag() { watching = 0; }

// A handler that interrupts the main routine here ends the program, which
// never comes back to finish the call: the destination is removed once.
bool TakeWatchFlag() {
  if (!watching) return false;
  watching = 0;
  return true;
}

}  // namespace platform
