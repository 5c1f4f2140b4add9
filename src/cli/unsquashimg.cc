// unsquashimg <src> <dest>: restores the data of a packed stream.
#include "depacker.h"
#include "entry.h"
#include "shell.h"

namespace {

using shell::Outcome;

// The program's only storage.
shell::StreamBuffers buffers;

Outcome Depack(streams::Reader& in, streams::Writer& out) {
  switch (codec::Depack(in, out)) {
    case codec::CodecStatus::kOk:
      return Outcome::kDone;
    case codec::CodecStatus::kReadError:
      return Outcome::kSourceRead;
    // The cut run has already been filled up with FF here: 05 41 42 announces six bytes and yields
    // 41 42 FF FF FF FF, so only this outcome tells of the cut.
    case codec::CodecStatus::kTruncated:
      return Outcome::kTruncated;
    case codec::CodecStatus::kWriteError:
      break;
  }
  // Only kWriteError gets here; a write that fails no earlier than out.Finish() is not seen by
  // this mapping.
  return Outcome::kDestinationWrite;
}

Outcome Write(const sys::PathChar* path, sys::FileCloser* source) {
  return shell::WriteStream(path, source->get(), &buffers, Depack);
}

}  // namespace

int ProgramMain(int argc, sys::PathChar** argv) {
  return shell::Run(argc, argv, {"unsquashimg", shell::OpenAnySource, Write, shell::SayNothing});
}
