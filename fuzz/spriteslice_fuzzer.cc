// Loads arbitrary sprite block files and checks the band file against the
// layout rule: 31·N bytes for N blocks, byte by byte, and a refusal of
// anything longer than the sprite table.
// The first input byte shapes the source: its low seven bits are the chunk
// size the source reads in (0: as much as asked), and when its top bit is
// set the next two bytes give a length that the remaining bytes are repeated
// up to, so that sources beyond the table's 16384 bytes are reached too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "band_file.h"
#include "fuzz_check.h"
#include "sprite_table.h"
#include "sprite_util.h"

namespace {

spriteslice::SpriteTable table;
uint8_t band[spriteslice::kMaxBandFileSize];

std::string SourceOf(const uint8_t* bytes, size_t size) {
  if (!(bytes[0] & 0x80) || size < 3) {
    return std::string(reinterpret_cast<const char*>(bytes + 1), size - 1);
  }
  const size_t length = (size_t{bytes[1]} << 8 | bytes[2]) % (spriteslice::kTableSize + 200);
  std::string source(length, '\0');
  if (size > 3) {
    for (size_t i = 0; i < length; ++i) source[i] = static_cast<char>(bytes[3 + i % (size - 3)]);
  }
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const std::string data = SourceOf(bytes, size);
  std::vector<size_t> chunks;
  if (bytes[0] & 0x7f) chunks.push_back(bytes[0] & 0x7f);
  spriteslice::ChunkedSpriteSource source(data, chunks);
  const spriteslice::LoadStatus status = table.Load(source);
  if (data.size() > spriteslice::kTableSize) {
    FUZZ_CHECK(status == spriteslice::LoadStatus::kTooLong);
    return 0;
  }
  FUZZ_CHECK(status == spriteslice::LoadStatus::kOk);
  FUZZ_CHECK(table.count() == spriteslice::BlocksOf(data.size()));
  const size_t length = spriteslice::MakeBandFile(table, band);
  FUZZ_CHECK(length == 31 * static_cast<size_t>(table.count()));
  FUZZ_CHECK_SAME(std::string_view(reinterpret_cast<const char*>(band), length),
                  spriteslice::BandFileByRule(data));
  return 0;
}
