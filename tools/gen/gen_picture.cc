// gen_picture <kind> <bytes> [seed]: deterministic test data on standard output.
//   picture  rows of a picture with flat areas, gradients and ordered dither,
//            and rows repeated: the mix of runs and literals of packed pictures
//   noise    bytes from a 64-bit generator: no run survives
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "splitmix.h"

namespace {

gen::SplitMix64 rng(0x9E3779B97F4A7C15u);

uint64_t Next() { return rng.Next(); }

// One 320-byte row, row y of its band: spans of one colour, short gradients
// and stretches of ordered dither.
void PictureRow(uint8_t* row, size_t width, size_t y) {
  size_t x = 0;
  while (x < width) {
    uint64_t r = Next();
    size_t span = 1 + static_cast<size_t>((r >> 8) % 48);
    if (span > width - x) span = width - x;
    uint8_t colour = static_cast<uint8_t>(r >> 16);
    switch (r % 4) {
      case 0:
      case 1:  // flat area
        std::memset(row + x, colour, span);
        break;
      case 2:  // gradient
        for (size_t i = 0; i < span; ++i) row[x + i] = static_cast<uint8_t>(colour + i);
        break;
      default:  // ordered dither: two colours in a checkerboard
        for (size_t i = 0; i < span; ++i) {
          row[x + i] = ((x + i + y) & 1) ? colour : static_cast<uint8_t>(colour ^ 0x55);
        }
    }
    x += span;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: gen_picture picture|noise <bytes> [seed]\n", stderr);
    return 1;
  }
  bool noise = std::strcmp(argv[1], "noise") == 0;
  unsigned long long left = std::strtoull(argv[2], nullptr, 10);
  if (argc > 3) rng.Seed(argv[3]);
  static uint8_t block[320 * 64];
  uint8_t previous[320] = {0};
  while (left > 0) {
    for (size_t y = 0; y < 64; ++y) {
      uint8_t* row = block + 320 * y;
      if (noise) {
        // Each number's bytes low one first, so that the noise is the same
        // on a big-endian machine.
        for (size_t i = 0; i < 320; i += 8) {
          uint64_t r = Next();
          for (size_t k = 0; k < 8; ++k) row[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
      } else if (Next() % 3 == 0) {
        std::memcpy(row, previous, 320);  // pictures repeat rows
      } else {
        PictureRow(row, 320, y);
      }
      std::memcpy(previous, row, 320);
    }
    size_t n = left < sizeof block ? static_cast<size_t>(left) : sizeof block;
    if (std::fwrite(block, 1, n, stdout) != n) return 1;
    left -= n;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
