// The band file made from a sprite table. For N blocks it is 31 planes of N
// bytes, with no header and nothing between the planes; byte k of every plane
// comes from block k:
//
//   bytes p·N to p·N+N−1, p = 0 to 29   byte 18+p of each block (band planes)
//   bytes 30·N to 31·N−1                byte 63 of each block (trailer plane)
//
// Bytes 0 to 17 and 48 to 62 of a block do not reach the band file.
#ifndef SPRITESLICE_BAND_FILE_H_
#define SPRITESLICE_BAND_FILE_H_

#include <cstddef>
#include <cstdint>

#include "sprite_table.h"

namespace spriteslice {

inline constexpr size_t kBandFirst = 18;      // first block offset of the band
inline constexpr size_t kBandPlanes = 30;     // offsets 18 to 47
inline constexpr size_t kTrailerOffset = 63;  // the block's trailer byte
inline constexpr size_t kPlanes = kBandPlanes + 1;

// Length of the band file for `sprite_count` blocks.
constexpr size_t BandFileSize(int sprite_count) {
  return kPlanes * static_cast<size_t>(sprite_count);
}
inline constexpr size_t kMaxBandFileSize = BandFileSize(kMaxSprites);  // 7936 bytes

// Writes the band file of `table` to the start of `out` and returns its
// length, BandFileSize(table.count()).
size_t MakeBandFile(const SpriteTable& table, uint8_t (&out)[kMaxBandFileSize]);

}  // namespace spriteslice

#endif  // SPRITESLICE_BAND_FILE_H_
