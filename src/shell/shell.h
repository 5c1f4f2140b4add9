// The run that every program shares. A program's front end (src/cli) states
// only its own rules in a Program: its name, which picks its rows of the
// table of outcomes (outcomes.h), how it opens its source, how it opens and
// writes its destination (what it does when that is the source included),
// and what it says once the destination is kept. Run() does the rest, alike
// for all four: the arguments, the order of the steps, keeping or removing
// the watched destination (destination.h), closing the source, and the
// console line and exit status.
#ifndef SHELL_SHELL_H_
#define SHELL_SHELL_H_

#include "byte_io.h"
#include "descriptor.h"
#include "outcomes.h"
#include "path.h"

namespace shell {

// A program's rules. Each step returns kDone to go on, or how the run ends.
struct Program {
  const char* name;  // as in the table of outcomes
  // Opens the source `path` into `*source` and reads of it what must be read
  // before the destination `destination` is opened. Whatever it leaves in
  // `*source` is closed, whatever it returns.
  Outcome (*open_source)(const sys::PathChar* path, const sys::PathChar* destination,
                         sys::File* source);
  // Opens the destination `path`, which watches it, and writes it from
  // `source`. kDestinationOpen when it did not open: nothing is watched then.
  // kDone and kTruncated keep the destination; any other outcome removes it.
  // It may close the source early.
  Outcome (*write)(const sys::PathChar* path, sys::FileCloser* source);
  // Runs once the destination is kept and the source closed: kDone, or a
  // later outcome (kFlawed, kConsoleLost).
  Outcome (*conclude)();
};

// Runs `program` on the command line (entry.h) and returns its exit status,
// having printed its outcome's line: fewer than two arguments is kUsage and
// opens no file; arguments after the destination are ignored.
int Run(int argc, sys::PathChar** argv, const Program& program);

// The storage of a write step over buffered streams: one buffer each way.
// Large: keep it in static storage.
struct StreamBuffers {
  streams::IoBuffer source;
  streams::IoBuffer destination;
};

// A write step over buffered streams: opens the destination `path` with
// sys::OpenDestination() (which refuses the file that `source` reads) and
// runs `convert` from `source` into it through `buffers`, then finishes the
// destination. kDestinationWrite when finishing fails after a convert that
// did not fail reading; else what `convert` returned.
using Converter = Outcome (*)(streams::Reader& in, streams::Writer& out);
Outcome WriteStream(const sys::PathChar* path, sys::File source, StreamBuffers* buffers,
                    Converter convert);

// The open step of a program that reads its source once, as it comes: any
// file that sys::OpenSource() opens. kSourceOpen when it does not open.
Outcome OpenAnySource(const sys::PathChar* path, const sys::PathChar* destination,
                      sys::File* source);

// The conclude step of a program that says nothing once its output is kept.
Outcome SayNothing();

}  // namespace shell

#endif  // SHELL_SHELL_H_
