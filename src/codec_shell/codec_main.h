// The command-line shell shared by squashimg and unsquashimg: both take a
// source and a destination and differ only in the routine that converts.
#ifndef CODEC_SHELL_CODEC_MAIN_H_
#define CODEC_SHELL_CODEC_MAIN_H_

#include "byte_io.h"
#include "entry.h"
#include "packed_stream.h"

namespace codec_shell {

using Converter = codec::CodecStatus (*)(streams::Reader& in, streams::Writer& out);

// Checks the arguments, opens the source and then the destination, runs
// `convert` from one to the other and maps the outcome to the console line and
// exit status: 0 done, 1 too few arguments, 2 a file that could not be
// opened, read or written, 3 a packed stream that ended inside a run. After a
// read or write failure the half-written destination is removed; a truncated
// stream keeps what it gave. `usage` is the program's usage line.
int RunCodecMain(int argc, sys::PathChar** argv, const char* usage, Converter convert);

}  // namespace codec_shell

#endif  // CODEC_SHELL_CODEC_MAIN_H_
