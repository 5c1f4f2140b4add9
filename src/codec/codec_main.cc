/*
 * Runs one conversion from the first path to the second through two static blocks, then turns the
 * converter's status and the writer's final result into one exit status, with a console line for
 * each failure.
 */
#include "codec/codec_main.h"

#include "platform/files.h"

namespace codec {

namespace {
// The programs' only storage besides a run: one block each way.
platform::IoBlock source_block;
platform::IoBlock destination_block;
}  // namespace

int RunCodecMain(int argc, platform::PathChar** argv, const char* usage, Converter convert) {
  // argv[0] counts too, so two paths make argc 3; further arguments are ignored.
  if (argc < 3) {
    platform::Print(usage);
    return kExitUsage;
  }
  platform::File source_file = platform::OpenSource(argv[1]);
  if (!source_file.is_open()) {
    platform::Print("Inputfile open error\n");
    return kExitFileError;
  }
  platform::File destination_file = platform::OpenDestination(argv[2], source_file);
  if (!destination_file.is_open()) {
    platform::CloseSource(source_file);
    platform::Print("outputfile open error\n");
    return kExitFileError;
  }

  platform::FileSource source(source_file, &source_block);
  platform::FileSink destination(destination_file);
  platform::Reader in(source);
  platform::Writer out(destination, &destination_block);
  CodecStatus status = convert(in, out);
  platform::CloseSource(source_file);
  // A write can fail as late as this, after convert() has returned kOk, so status alone cannot
  // prove success.
  bool written = out.Finish();

  if (status == CodecStatus::kReadError) {
    platform::Print("Inputfile read error\n");
    return kExitFileError;
  }
  if (!written) {
    platform::Print("outputfile write error\n");
    return kExitFileError;
  }
  // Tested last: a truncated stream still yields completed output, so a failed write outranks it.
  if (status == CodecStatus::kTruncated) {
    platform::Print("Inputfile truncated\n");
    return kExitTruncated;
  }
  return kExitOk;
}

}  // namespace codec
