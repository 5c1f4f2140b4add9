// unsquashimg <src> <dest>: restores the data of a packed stream.
#include "codec_main.h"
#include "depacker.h"

int ProgramMain(int argc, sys::PathChar** argv) {
  return codec_shell::RunCodecMain(argc, argv, "Usage: unsquashimg <src> <dest>\n", codec::Depack);
}
