// The core in memory: loading the sprite table from sources that split their
// bytes in any way, and the band file it gives.
#include "band_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sprite_table.h"
#include "sprite_util.h"
#include "test_util.h"

namespace spriteslice {
namespace {

// Loads `source` into a fresh table and returns its band file.
std::string Slice(ChunkedSpriteSource& source, LoadStatus* status, int* count) {
  static SpriteTable table;
  static uint8_t out[kMaxBandFileSize];
  *status = table.Load(source);
  *count = table.count();
  size_t size = MakeBandFile(table, out);
  EXPECT_EQ(size, BandFileSize(table.count()));
  return std::string(reinterpret_cast<const char*>(out), size);
}

// Checks that `source`, read in `chunks`, gives the band file of the rule.
void ExpectBandFileOf(const std::string& data, std::vector<size_t> chunks = {}) {
  ChunkedSpriteSource source(data, std::move(chunks));
  LoadStatus status;
  int count;
  const std::string band = Slice(source, &status, &count);
  ASSERT_EQ(status, LoadStatus::kOk);
  EXPECT_EQ(count, BlocksOf(data.size()));
  const std::string expected = BandFileByRule(data);
  EXPECT_EQ(band.size(), expected.size());
  EXPECT_EQ(test::FirstDifference(band, expected), -1);
}

// Source bytes s0, s1, ... with the value of their offset, so that a listed
// offset reads as itself and a padding byte as 0.
std::string Counting(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i);
  return s;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(BandFileTest, WorkedExamples) {
  // Two full blocks: each band plane holds s(j) and s(64 + j).
  std::string two_blocks;
  for (int j = 18; j <= 47; ++j) two_blocks += Bytes({j, 64 + j});
  two_blocks += Bytes({63, 127});
  // 100 bytes: block 1 ends after s99, so from offset 36 on it reads 0.
  std::string short_block;
  for (int j = 18; j <= 47; ++j) short_block += Bytes({j, j <= 35 ? 64 + j : 0});
  short_block += Bytes({63, 0});
  std::string one_block;
  for (int j = 18; j <= 47; ++j) one_block += Bytes({j});
  one_block += Bytes({63});

  const struct {
    const char* name;
    size_t size;
    int count;
    const std::string& band;
  } kCases[] = {
      {"128 bytes", 128, 2, two_blocks},
      {"100 bytes", 100, 2, short_block},
      {"64 bytes", 64, 1, one_block},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChunkedSpriteSource source(Counting(c.size));
    LoadStatus status;
    int count;
    EXPECT_EQ(Slice(source, &status, &count), c.band);
    EXPECT_EQ(status, LoadStatus::kOk);
    EXPECT_EQ(count, c.count);
  }
}

TEST(BandFileTest, LayoutRuleHoldsForEverySizeClass) {
  static const size_t kSizes[] = {0, 1, 63, 64, 65, 16383, 16384};
  for (size_t size : kSizes) {
    SCOPED_TRACE(size);
    ExpectBandFileOf(test::RandomBytes(size, 256, static_cast<unsigned>(size) + 1));
  }
}

TEST(BandFileTest, ShortReadsGiveTheSameBlocks) {
  static const struct {
    const char* name;
    std::vector<size_t> chunks;
  } kCases[] = {
      {"one byte at a time", {1}},    {"7 bytes", {7}}, {"63 bytes", {63}}, {"65 bytes", {65}},
      {"mixed", {1, 64, 3, 200, 31}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t size : {size_t{1000}, kTableSize}) {
      SCOPED_TRACE(size);
      ExpectBandFileOf(test::RandomBytes(size, 256, 7), c.chunks);
    }
  }
}

TEST(BandFileTest, FailuresOfTheSource) {
  static const struct {
    const char* name;
    size_t size;
    std::vector<size_t> chunks;
    size_t fail_at;
    LoadStatus status;
  } kCases[] = {
      {"one byte past the table",
       kTableSize + 1,
       {},
       ChunkedSpriteSource::kNever,
       LoadStatus::kTooLong},
      {"one byte past, read bytewise",
       kTableSize + 1,
       {1},
       ChunkedSpriteSource::kNever,
       LoadStatus::kTooLong},
      {"far past the table", 3 * kTableSize, {}, ChunkedSpriteSource::kNever, LoadStatus::kTooLong},
      {"first read fails", 100, {}, 0, LoadStatus::kReadError},
      {"fails inside a block", 100, {}, 70, LoadStatus::kReadError},
      {"fails at a block boundary", 200, {}, 128, LoadStatus::kReadError},
      {"fails after a full table", kTableSize + 10, {}, kTableSize, LoadStatus::kReadError},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChunkedSpriteSource source(test::RandomBytes(c.size, 256, 3), c.chunks, c.fail_at);
    LoadStatus status;
    int count;
    Slice(source, &status, &count);
    EXPECT_EQ(status, c.status);
  }
}

TEST(BandFileTest, PaddingShowsNothingOfAnEarlierLoad) {
  SpriteTable table;
  ChunkedSpriteSource full(std::string(kTableSize, '\xff'));
  ASSERT_EQ(table.Load(full), LoadStatus::kOk);
  const std::string data = test::RandomBytes(100, 256, 5);
  ChunkedSpriteSource source(data);
  ASSERT_EQ(table.Load(source), LoadStatus::kOk);
  ASSERT_EQ(table.count(), 2);
  static uint8_t out[kMaxBandFileSize];
  size_t size = MakeBandFile(table, out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size), BandFileByRule(data));
}

}  // namespace
}  // namespace spriteslice
