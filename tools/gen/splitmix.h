// The generators' source of pseudo-random numbers: splitmix64, small, fast
// and the same on every machine, so that generated data never changes.
#ifndef TOOLS_GEN_SPLITMIX_H_
#define TOOLS_GEN_SPLITMIX_H_

#include <cstdint>
#include <cstdlib>

namespace gen {

class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t state) : state_(state) {}

  // Mixes a seed given on the command line (decimal) into the state.
  void Seed(const char* decimal) {
    state_ ^= std::strtoull(decimal, nullptr, 10) * 0xD6E8FEB86659FD93u;
  }

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_;
};

}  // namespace gen

#endif  // TOOLS_GEN_SPLITMIX_H_
