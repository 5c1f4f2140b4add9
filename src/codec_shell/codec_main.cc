#include "codec_main.h"

#include "destination.h"
#include "files.h"

namespace codec_shell {

namespace {

// The programs' only storage besides a run: one buffer each way.
streams::IoBuffer source_buffer;
streams::IoBuffer destination_buffer;

enum class Outcome {
  kDone,
  kUsage,
  kSourceOpen,
  kSourceRead,
  kDestinationOpen,
  kDestinationWrite,
  kTruncated,
};

// Every message and exit status of both programs, in one place.
int Finish(Outcome outcome, const char* usage) {
  switch (outcome) {
    case Outcome::kDone:
      return 0;
    case Outcome::kUsage:
      sys::Print(usage);
      return 1;
    case Outcome::kSourceOpen:
      sys::Print("Inputfile open error\n");
      return 2;
    case Outcome::kSourceRead:
      sys::Print("Inputfile read error\n");
      return 2;
    case Outcome::kDestinationOpen:
      sys::Print("outputfile open error\n");
      return 2;
    case Outcome::kDestinationWrite:
      sys::Print("outputfile write error\n");
      return 2;
    case Outcome::kTruncated:
      sys::Print("Inputfile truncated\n");
      return 3;
  }
  return 2;  // not reached: the switch names every outcome
}

Outcome Run(int argc, sys::PathChar** argv, Converter convert) {
  if (argc < 3) return Outcome::kUsage;
  sys::FileCloser source_file(sys::OpenSource(argv[1]));
  if (!source_file.get().is_open()) return Outcome::kSourceOpen;
  // Watched from here on: a failure or a signal removes it.
  sys::File destination_file = sys::OpenDestination(argv[2], source_file.get());
  if (!destination_file.is_open()) return Outcome::kDestinationOpen;

  sys::FileSource source(source_file.get(), &source_buffer);
  sys::DestinationSink destination(destination_file);
  streams::Reader in(source);
  streams::Writer out(destination, &destination_buffer);
  codec::CodecStatus status = convert(in, out);
  source_file.Close();
  bool written = out.Finish();

  if (status == codec::CodecStatus::kReadError || status == codec::CodecStatus::kWriteError ||
      !written) {
    // What was written is a part of the output that looks like the whole.
    sys::RemoveDestination();
    return status == codec::CodecStatus::kReadError ? Outcome::kSourceRead
                                                    : Outcome::kDestinationWrite;
  }
  sys::KeepDestination();
  return status == codec::CodecStatus::kTruncated ? Outcome::kTruncated : Outcome::kDone;
}

}  // namespace

int RunCodecMain(int argc, sys::PathChar** argv, const char* usage, Converter convert) {
  return Finish(Run(argc, argv, convert), usage);
}

}  // namespace codec_shell
