#include "shell.h"

#include "destination.h"
#include "files.h"

namespace shell {
namespace {

Outcome Convert(int argc, sys::PathChar** argv, const Program& program) {
  if (argc < 3) return Outcome::kUsage;
  sys::File opened;
  Outcome outcome = program.open_source(argv[1], argv[2], &opened);
  sys::FileCloser source(opened);
  if (outcome != Outcome::kDone) return outcome;
  // Watched from here on: a failure or a signal removes it.
  outcome = program.write(argv[2], &source);
  if (outcome == Outcome::kDestinationOpen) return outcome;
  if (outcome != Outcome::kDone && outcome != Outcome::kTruncated) {
    // What was written is a part of the output that looks like the whole.
    sys::RemoveDestination();
    return outcome;
  }
  sys::KeepDestination();
  // A source that is the destination too stays open, and locked, until
  // its replacement is in place.
  source.Close();
  if (outcome != Outcome::kDone) return outcome;
  return program.conclude();
}

}  // namespace

int Run(int argc, sys::PathChar** argv, const Program& program) {
  const OutcomeRow* row = FindOutcome(program.name, Convert(argc, argv, program));
  if (row == nullptr) return 2;  // not reached: a run ends only as its rows say
  if (row->line != nullptr) sys::Print(row->line);
  return row->status;
}

Outcome WriteStream(const sys::PathChar* path, sys::File source, StreamBuffers* buffers,
                    Converter convert) {
  sys::File file = sys::OpenDestination(path, source);
  if (!file.is_open()) return Outcome::kDestinationOpen;
  sys::FileSource bytes(source, &buffers->source);
  sys::DestinationSink destination(file);
  streams::Reader in(bytes);
  streams::Writer out(destination, &buffers->destination);
  Outcome outcome = convert(in, out);
  if (!out.Finish() && outcome != Outcome::kSourceRead) return Outcome::kDestinationWrite;
  return outcome;
}

Outcome OpenAnySource(const sys::PathChar* path, const sys::PathChar*, sys::File* source) {
  *source = sys::OpenSource(path);
  return source->is_open() ? Outcome::kDone : Outcome::kSourceOpen;
}

Outcome SayNothing() { return Outcome::kDone; }

}  // namespace shell
