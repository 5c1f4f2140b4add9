// The process on POSIX systems: the signal dispositions, the hold, and the
// watch flag of destination.cc, which a signal handler may take.
#include <signal.h>

#include "descriptor.h"
#include "process.h"
#include "watch_flag.h"

namespace sys {
namespace {

// The signals that end a run which could be left half-written: Ctrl-C,
// Ctrl-\, kill's default, and a terminal or a session that goes away.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t watching = 0;

// The hold's depth, and the signal mask from before the outermost hold.
int holds = 0;
sigset_t mask_before_hold;

sigset_t TerminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kTerminatingSignals) sigaddset(&set, signal_number);
  return set;
}

void OnTerminatingSignal(int signal_number) {
  // Every terminating signal is blocked while this runs (the action's
  // mask): a second one, of this kind or another, waits until the
  // destination is gone.
  RemoveWatched();
  // Only now is the default action back. The signal raised again is held
  // until the handler returns, and then ends the program with the status
  // that the signal gives.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

void RemoveOnSignal(int signal_number) {
  struct sigaction old_action;
  if (sigaction(signal_number, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) {
    return;  // a shell that started us in the background keeps it ignored
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminatingSignal;
  // No SA_RESETHAND: it would restore the default action as the first
  // signal arrives, and a second one would end the program before the
  // handler had removed anything.
  action.sa_mask = TerminatingSignals();
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SetUpProcess() {
  OpenClosedStandardStreams();
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : kTerminatingSignals) RemoveOnSignal(signal_number);
}

void RaiseWatchFlag() { watching = 1; }

void LowerWatchFlag() { watching = 0; }

// The main routine takes the flag with the signals held, a handler with
// them blocked: only one of them ever removes.
bool TakeWatchFlag() {
  if (!watching) return false;
  watching = 0;
  return true;
}

SignalsHeld::SignalsHeld() { HoldSignals(); }
SignalsHeld::~SignalsHeld() { ReleaseSignals(); }

void HoldSignals() {
  if (holds++ > 0) return;
  sigset_t set = TerminatingSignals();
  sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

void ReleaseSignals() {
  if (--holds > 0) return;
  sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace sys
