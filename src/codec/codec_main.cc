#include "codec/codec_main.h"

#include "platform/files.h"

namespace codec {

namespace {
// The programs' only storage besides a run: one block each way.
platform::IoBlock source_block;
platform::IoBlock destination_block;
}  // namespace

int RunCodecMain(int argc, char** argv, const char* usage, Converter convert) {
  if (argc < 3) {
    platform::Print(usage);
    return kExitUsage;
  }
  int source_fd = platform::OpenSource(argv[1]);
  if (source_fd < 0) {
    platform::Print("Inputfile open error\n");
    return kExitFileError;
  }
  int destination_fd = platform::OpenDestination(argv[2], source_fd);
  if (destination_fd < 0) {
    platform::CloseSource(source_fd);
    platform::Print("outputfile open error\n");
    return kExitFileError;
  }

  platform::FdSource source(source_fd, &source_block);
  platform::FdSink destination(destination_fd);
  platform::Reader in(source);
  platform::Writer out(destination, &destination_block);
  CodecStatus status = convert(in, out);
  platform::CloseSource(source_fd);
  bool written = out.Finish();

  if (status == CodecStatus::kReadError) {
    platform::Print("Inputfile read error\n");
    return kExitFileError;
  }
  if (!written) {
    platform::Print("outputfile write error\n");
    return kExitFileError;
  }
  if (status == CodecStatus::kTruncated) {
    platform::Print("Inputfile truncated\n");
    return kExitTruncated;
  }
  return kExitOk;
}

}  // namespace codec
