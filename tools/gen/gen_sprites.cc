// gen_sprites <count> [seed]: a deterministic sprite block file on standard
// output, <count> blocks of 64 bytes. Bytes 0 to 62 draw a shape row by row,
// three bytes to a row (a ring, a diamond, stripes or speckles, moved a
// little from block to block); byte 63 is the block's colour, 1 to 15. Every
// byte that reaches a band file therefore varies across the blocks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "splitmix.h"

namespace {

constexpr int kRows = 21;
constexpr int kWidth = 24;  // pixels of a row, eight to a byte

gen::SplitMix64 rng(0x9E3779B97F4A7C15u);

uint64_t Next() { return rng.Next(); }

// Whether pixel (x, y) of a block of shape `kind` is set; (cx, cy) is its
// centre and `size` its radius in pixels.
bool Pixel(int kind, int x, int y, int cx, int cy, int size) {
  int dx = x - cx;
  int dy = y - cy;
  switch (kind) {
    case 0: {  // ring
      int d = dx * dx + dy * dy;
      return d <= size * size && d >= (size - 2) * (size - 2);
    }
    case 1:  // diamond
      return std::abs(dx) + std::abs(dy) <= size;
    case 2:  // diagonal stripes
      return ((x + y + cx) / 3) % 2 == 0;
    default:  // speckles
      return Next() % 4 == 0;
  }
}

void MakeBlock(uint8_t* block) {
  const int kind = static_cast<int>(Next() % 4);
  const int cx = 8 + static_cast<int>(Next() % 8);
  const int cy = 7 + static_cast<int>(Next() % 7);
  const int size = 4 + static_cast<int>(Next() % 5);
  for (int y = 0; y < kRows; ++y) {
    for (int b = 0; b < 3; ++b) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; ++i) {
        const int x = 8 * b + i;
        if (x < kWidth && Pixel(kind, x, y, cx, cy, size)) bits |= static_cast<uint8_t>(0x80 >> i);
      }
      block[3 * y + b] = bits;
    }
  }
  block[63] = static_cast<uint8_t>(1 + Next() % 15);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: gen_sprites <count> [seed]\n", stderr);
    return 1;
  }
  unsigned long count = std::strtoul(argv[1], nullptr, 10);
  if (argc > 2) rng.Seed(argv[2]);
  uint8_t block[64];
  for (unsigned long k = 0; k < count; ++k) {
    MakeBlock(block);
    if (std::fwrite(block, 1, sizeof block, stdout) != sizeof block) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
