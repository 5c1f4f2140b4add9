/*
 * Turns the table's blocks into planes, one kept block offset after another, through a single
 * running output index.
 */
#include "band_file.h"

namespace spriteslice {

size_t MakeBandFile(const SpriteTable& table, uint8_t (&out)[kMaxBandFileSize]) {
  const int count = table.count();
  size_t at = 0;
  for (size_t plane = 0; plane < kBandPlanes; ++plane) {
    for (int k = 0; k < count; ++k) out[at++] = table.Byte(k, kBandFirst + plane);
  }
  // With 2 blocks, at is 60 here and 62 on return; an empty table gives 0.
  for (int k = 0; k < count; ++k) out[at++] = table.Byte(k, kTrailerOffset);
  return at;
}

}  // namespace spriteslice
