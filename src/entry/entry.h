// The entry point of every program. The system's own main routine, one file
// per system (entry_posix.cc, entry_windows.cc), sets the process up
// (process.h) and hands the command line to the program's ProgramMain().
// Arguments keep the system's encoding, bytes on POSIX systems and UTF-16 on
// Windows, so that a path reaches the call that opens it unchanged, whatever
// characters it holds.
#ifndef ENTRY_ENTRY_H_
#define ENTRY_ENTRY_H_

#include "path.h"

// Defined by each program: argv[0] is the program's name, argv[1] to
// argv[argc - 1] are its arguments. Returns the exit status, which the
// system receives whole where it keeps more than eight bits (Windows).
int ProgramMain(int argc, sys::PathChar** argv);

#endif  // ENTRY_ENTRY_H_
