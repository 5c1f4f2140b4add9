// Shared by the spriteslice tests and its fuzz target: the band file layout
// stated as one rule per output byte, to hold the program's plane loops to,
// and a sprite source over a string that hands its bytes over in chunks.
#ifndef SUPPORT_SPRITE_UTIL_H_
#define SUPPORT_SPRITE_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sprite_table.h"

namespace spriteslice {

// Sprite blocks in a source of `size` bytes: a short last block counts.
inline int BlocksOf(size_t size) { return static_cast<int>((size + 63) / 64); }

// The band file of `source` byte by byte: output byte p·N + k is byte 18 + p
// of block k for p < 30, byte 63 of block k for p = 30; a block byte past the
// end of the source is 0.
inline std::string BandFileByRule(const std::string& source) {
  const size_t n = static_cast<size_t>(BlocksOf(source.size()));
  std::string band(31 * n, '\0');
  for (size_t i = 0; i < band.size(); ++i) {
    const size_t plane = i / n;
    const size_t block = i % n;
    const size_t at = 64 * block + (plane < 30 ? 18 + plane : 63);
    band[i] = at < source.size() ? source[at] : '\0';
  }
  return band;
}

// Hands over `data` in chunks whose sizes cycle through `chunks` (each cut to
// what the reader asks for); fails the read that would pass offset
// `fail_at` when that is set.
class ChunkedSpriteSource : public SpriteSource {
 public:
  static constexpr size_t kNever = static_cast<size_t>(-1);

  explicit ChunkedSpriteSource(std::string data, std::vector<size_t> chunks = {},
                               size_t fail_at = kNever)
      : data_(std::move(data)), chunks_(std::move(chunks)), fail_at_(fail_at) {}

  bool Read(uint8_t* into, size_t capacity, size_t* got) override {
    if (at_ >= fail_at_) return false;
    size_t n = data_.size() - at_;
    if (!chunks_.empty()) {
      const size_t chunk = chunks_[next_chunk_++ % chunks_.size()];
      if (chunk < n) n = chunk;
    }
    if (capacity < n) n = capacity;
    if (fail_at_ != kNever && fail_at_ - at_ < n) n = fail_at_ - at_;
    std::memcpy(into, data_.data() + at_, n);
    at_ += n;
    *got = n;
    return true;
  }

 private:
  std::string data_;
  std::vector<size_t> chunks_;
  size_t fail_at_;
  size_t at_ = 0;
  size_t next_chunk_ = 0;
};

}  // namespace spriteslice

#endif  // SUPPORT_SPRITE_UTIL_H_
