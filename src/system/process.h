// The process of every program: set up once before ProgramMain() runs
// (entry.h), so that no signal that would end it without a word ends it
// while a destination (destination.h) is half written.
//
// process_posix.cc holds the signal handlers, process_windows.cc the
// console's handler (Ctrl-C, Ctrl-Break, closing the console); each also
// holds the hold below and the watch flag that the handlers share with the
// watched destination (watch_flag.h).
#ifndef SYSTEM_PROCESS_H_
#define SYSTEM_PROCESS_H_

namespace sys {

// Called once, by the system's main routine, before anything else. Standard
// input, output and error that the program was started without become the
// null device (OpenClosedStandardStreams()).
// POSIX systems: SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or
// the file size limit fail the write (EPIPE, EFBIG) that the program checks
// and reports, instead of killing it. SIGINT, SIGTERM, SIGHUP and SIGQUIT
// first remove the watched destination, then end the program as the signal
// does by default; while one is handled the others wait, so that a second
// signal, of any of the four, never ends the program before the destination
// is removed. A signal that was ignored when the program started stays
// ignored.
// Windows: Ctrl-C, Ctrl-Break and closing the console remove the watched
// destination, then end the program as they do by default.
void SetUpProcess();

// Holds back, while it lives, the signals that SetUpProcess() catches (the
// console's handler on Windows): one that comes meanwhile acts when the last
// hold goes. Taken around each step that makes a file that nothing watches
// yet, or that changes what is watched, so that a signal never finds it half
// done. Holds nest.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

}  // namespace sys

#endif  // SYSTEM_PROCESS_H_
