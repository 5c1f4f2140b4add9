// unsquashimg <src> <dest>: restores the data of a packed stream.
#include "codec_main.h"
#include "depacker.h"

int ProgramMain(int argc, platform::PathChar** argv) {
  return codec::RunCodecMain(argc, argv, "Usage: unsquashimg <src> <dest>\n", codec::Depack);
}
