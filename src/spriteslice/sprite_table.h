// The sprite table: the whole sprite block file in fixed storage, 256 blocks
// of 64 bytes, filled from an abstract byte source so that the core never
// sees a file.
#ifndef SPRITESLICE_SPRITE_TABLE_H_
#define SPRITESLICE_SPRITE_TABLE_H_

#include <cstddef>
#include <cstdint>

namespace spriteslice {

inline constexpr size_t kBlockSize = 64;                        // bytes of one sprite block
inline constexpr int kMaxSprites = 256;                         // blocks the table holds
inline constexpr size_t kTableSize = kBlockSize * kMaxSprites;  // 16384 bytes

// Where sprite blocks come from: a file descriptor in the program, memory in
// the tests. Unlike ByteSource (byte_io.h), which lends out windows of its own
// buffer, it reads into the caller's: the blocks go straight into the table.
class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  // Reads up to `capacity` bytes (at least 1) into `into` and sets `*got` to
  // how many arrived; 0 means the end of the source. Returns false when the
  // read failed, which is not the end.
  virtual bool Read(uint8_t* into, size_t capacity, size_t* got) = 0;
};

// How a load of the sprite table ended.
enum class LoadStatus {
  kOk,         // the source was read to its end
  kReadError,  // a read failed before the end, a directory's included
  kTooLong,    // the source holds more bytes than the table
};

class SpriteTable {
 public:
  // Empties the table, then reads `source` to its end: block k holds source
  // bytes 64·k to 64·k+63, and the bytes of a short last block past the end
  // of the source are 0. A block is filled from as many reads as it takes, so
  // how the source splits its bytes does not matter.
  // Returns kOk, kReadError when a read fails, or kTooLong when the source
  // holds more than kTableSize bytes; after a failure count() and the blocks
  // are not meaningful.
  LoadStatus Load(SpriteSource& source);

  // The number of blocks read, 0 to kMaxSprites.
  int count() const { return count_; }

  // Byte `offset` (0 to 63) of block `k` (0 to count() − 1).
  uint8_t Byte(int k, size_t offset) const {
    return bytes_[kBlockSize * static_cast<size_t>(k) + offset];
  }

 private:
  uint8_t bytes_[kTableSize] = {};
  int count_ = 0;
};

}  // namespace spriteslice

#endif  // SPRITESLICE_SPRITE_TABLE_H_
