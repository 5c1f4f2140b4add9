// The command-line shell shared by squashimg and unsquashimg: both take a
// source and a destination and differ only in the routine that converts.
#ifndef CODEC_CODEC_MAIN_H_
#define CODEC_CODEC_MAIN_H_

#include "codec/packed_stream.h"
#include "platform/byte_io.h"
#include "platform/entry.h"

namespace codec {

// Exit statuses of both programs.
enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 1,      // fewer than two arguments
  kExitFileError = 2,  // a file could not be opened, read or written
  kExitTruncated = 3,  // the packed stream ended inside a run
};

using Converter = CodecStatus (*)(platform::Reader& in, platform::Writer& out);

// Checks the arguments, opens the source and then the destination, runs
// `convert` from one to the other and maps the outcome to the console line and
// exit status. `usage` is the program's usage line.
int RunCodecMain(int argc, platform::PathChar** argv, const char* usage, Converter convert);

}  // namespace codec

#endif  // CODEC_CODEC_MAIN_H_
