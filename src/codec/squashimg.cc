// squashimg <src> <dest>: packs any file into the packed stream.
#include "codec/codec_main.h"
#include "codec/packer.h"

int main(int argc, char** argv) {
  return codec::RunCodecMain(argc, argv, "Usage: squashimg <src> <dest>\n", codec::Pack);
}
