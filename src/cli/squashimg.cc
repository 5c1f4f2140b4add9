// squashimg <src> <dest>: packs any file into the packed stream.
#include "codec_main.h"
#include "packer.h"

int ProgramMain(int argc, sys::PathChar** argv) {
  return codec_shell::RunCodecMain(argc, argv, "Usage: squashimg <src> <dest>\n", codec::Pack);
}
