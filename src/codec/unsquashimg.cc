// unsquashimg <src> <dest>: restores the data of a packed stream.
#include "codec/codec_main.h"
#include "codec/depacker.h"

int ProgramMain(int argc, platform::PathChar** argv) {
  return codec::RunCodecMain(argc, argv, "Usage: unsquashimg <src> <dest>\n", codec::Depack);
}
