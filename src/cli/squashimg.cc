// squashimg <src> <dest>: packs any file into the packed stream.
#include "entry.h"
#include "packer.h"
#include "shell.h"

namespace {

using shell::Outcome;

// The program's only storage.
shell::StreamBuffers buffers;

Outcome Pack(streams::Reader& in, streams::Writer& out) {
  switch (codec::Pack(in, out)) {
    case codec::CodecStatus::kOk:
      return Outcome::kDone;
    case codec::CodecStatus::kReadError:
      return Outcome::kSourceRead;
    case codec::CodecStatus::kTruncated:  // not reached: only a packed stream is cut short
    case codec::CodecStatus::kWriteError:
      break;
  }
  return Outcome::kDestinationWrite;
}

Outcome Write(const sys::PathChar* path, sys::FileCloser* source) {
  return shell::WriteStream(path, source->get(), &buffers, Pack);
}

}  // namespace

int ProgramMain(int argc, sys::PathChar** argv) {
  return shell::Run(argc, argv, {"squashimg", shell::OpenAnySource, Write, shell::SayNothing});
}
