#include "word_key.h"

#include <chrono>
#include <cstdint>

namespace wordsquash {

namespace internal {
const FoldConstants kFoldConstants;
}  // namespace internal

HashSeed DrawSeed() {
  int local = 0;
  uint64_t state =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&local)) * 0x9E3779B97F4A7C15u ^
      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&DrawSeed));
  HashSeed seed;
  for (uint64_t& key : seed.keys) {
    // splitmix64: every key a different mix of the state.
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    key = z ^ (z >> 31);
  }
  // Odd multipliers keep every bit of a short word in the product.
  seed.keys[1] |= 1;
  seed.keys[3] |= 1;
  return seed;
}

}  // namespace wordsquash
