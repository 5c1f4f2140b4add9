// What the platform does for a running program beyond its files: the signals
// that would end it without a word, and the destination it is writing, which
// must not outlive a run that fails or is interrupted, for a half-written
// file would look like a good one to make and to the user.
//
// signals.cc watches and removes the destination through the descriptor
// layer (descriptor.h), alike on every system; signals_posix.cc (signals)
// and signals_windows.cc (the console's Ctrl-C handler) hold the rest. Every
// program's main routine sets the process up before ProgramMain() runs.
#ifndef SYSTEM_SIGNALS_H_
#define SYSTEM_SIGNALS_H_

#include "descriptor.h"
#include "path.h"

namespace platform {

// Called once, by the system's main routine, before anything else.
// POSIX systems: SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or
// the file size limit fail the write (EPIPE, EFBIG) that the program checks
// and reports, instead of killing it. SIGINT, SIGTERM, SIGHUP and SIGQUIT
// first remove the watched destination, then end the program as the signal
// does by default; a signal that was ignored when the program started stays
// ignored.
// Windows: Ctrl-C, Ctrl-Break and closing the console remove the watched
// destination, then end the program as they do by default.
void SetUpProcess();

// True when a destination named `path` is the program's standard output as
// it is: /dev/stdout, /dev/fd/1 or /proc/self/fd/1 on POSIX systems, which
// opened again would start at offset 0 and lose what a shell's `>>` or an
// enclosing redirection put there before. Never on Windows.
bool NamesStandardOutput(const PathChar* path);

// Watches `path`, just opened as `file` for writing, as the destination
// being written. The path is resolved here, symbolic links and all, so that
// a failure removes the file that was written, not a link to it. Only a
// regular file is watched: a device or a pipe has nothing to remove, and
// standard output was there before the program.
void WatchDestination(const PathChar* path, File file);

// The destination is complete (or kept by choice): nothing removes it.
void KeepDestination();

// Removes the watched destination, after a failure, when its resolved path
// still names the very file that was opened (the same device and inode, or
// volume and file index) and nothing else: a file that another program put
// in its place, or a symbolic link made since, stays, and so does a link
// that led to it. Then watches nothing. Safe to call in a signal handler on
// POSIX systems.
void RemoveDestination();

}  // namespace platform

#endif  // SYSTEM_SIGNALS_H_
