#include "sprite_table.h"

#include <cstring>

namespace spriteslice {

LoadStatus SpriteTable::Load(SpriteSource& source) {
  // Every block starts out as zeros, so the padding of a short last block
  // never shows bytes of an earlier load.
  std::memset(bytes_, 0, sizeof bytes_);
  count_ = 0;
  while (count_ < kMaxSprites) {
    uint8_t* slot = bytes_ + kBlockSize * static_cast<size_t>(count_);
    size_t filled = 0;
    while (filled < kBlockSize) {
      size_t got = 0;
      if (!source.Read(slot + filled, kBlockSize - filled, &got)) return LoadStatus::kReadError;
      if (got == 0) break;
      filled += got;
    }
    if (filled > 0) ++count_;
    if (filled < kBlockSize) return LoadStatus::kOk;  // the source ended
  }
  // The table is full: the source must end here, or it is longer than the
  // table can hold. The probe byte only tells which and is never used.
  uint8_t probe;
  size_t got = 0;
  if (!source.Read(&probe, 1, &got)) return LoadStatus::kReadError;
  return got == 0 ? LoadStatus::kOk : LoadStatus::kTooLong;
}

}  // namespace spriteslice
