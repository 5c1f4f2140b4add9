#include "codec_main.h"

#include "files.h"
#include "signals.h"

namespace codec {

namespace {

// The programs' only storage besides a run: one block each way.
platform::IoBlock source_block;
platform::IoBlock destination_block;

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
      platform::Print(usage);
      return 1;
    case Outcome::kSourceOpen:
      platform::Print("Inputfile open error\n");
      return 2;
    case Outcome::kSourceRead:
      platform::Print("Inputfile read error\n");
      return 2;
    case Outcome::kDestinationOpen:
      platform::Print("outputfile open error\n");
      return 2;
    case Outcome::kDestinationWrite:
      platform::Print("outputfile write error\n");
      return 2;
    case Outcome::kTruncated:
      platform::Print("Inputfile truncated\n");
      return 3;
  }
  return 2;  // not reached: the switch names every outcome
}

Outcome Run(int argc, platform::PathChar** argv, Converter convert) {
  if (argc < 3) return Outcome::kUsage;
  platform::FileCloser source_file(platform::OpenSource(argv[1]));
  if (!source_file.get().is_open()) return Outcome::kSourceOpen;
  // Watched from here on: a failure or a signal removes it.
  platform::File destination_file = platform::OpenDestination(argv[2], source_file.get());
  if (!destination_file.is_open()) return Outcome::kDestinationOpen;

  platform::FileSource source(source_file.get(), &source_block);
  platform::DestinationSink destination(destination_file);
  platform::Reader in(source);
  platform::Writer out(destination, &destination_block);
  CodecStatus status = convert(in, out);
  source_file.Close();
  bool written = out.Finish();

  if (status == CodecStatus::kReadError || status == CodecStatus::kWriteError || !written) {
    // What was written is a part of the output that looks like the whole.
    platform::RemoveDestination();
    return status == CodecStatus::kReadError ? Outcome::kSourceRead : Outcome::kDestinationWrite;
  }
  platform::KeepDestination();
  return status == CodecStatus::kTruncated ? Outcome::kTruncated : Outcome::kDone;
}

}  // namespace

int RunCodecMain(int argc, platform::PathChar** argv, const char* usage, Converter convert) {
  return Finish(Run(argc, argv, convert), usage);
}

}  // namespace codec
