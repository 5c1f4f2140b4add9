#include "packer.h"

#include <gtest/gtest.h>

#include "codec_util.h"
#include "depacker.h"
#include "reference_packer.h"
#include "stream_properties.h"
#include "test_util.h"

namespace codec {
namespace {

std::string PackAll(const std::string& data, size_t window = SIZE_MAX) {
  CodecStatus status;
  std::string packed = Convert(Pack, data, &status, window);
  EXPECT_EQ(status, CodecStatus::kOk);
  return packed;
}

// Packs `data` in every way the packer can meet it, checks every result
// against the reference state machine, the properties of packer output and a
// depack back to the data.
void RoundTrip(const std::string& data) {
  const std::string expected = ReferencePack(data);
  for (size_t window : {SIZE_MAX, size_t{1}, size_t{3}, size_t{159}, size_t{160}, size_t{1000}}) {
    SCOPED_TRACE("window " + std::to_string(window));
    std::string packed = PackAll(data, window);
    ASSERT_EQ(test::FirstDifference(packed, expected), -1) << "packed size " << packed.size();
  }
  EXPECT_EQ(CheckPackerProperties(data, expected), "");
  CodecStatus status;
  std::string restored = Convert(Depack, expected, &status);
  EXPECT_EQ(status, CodecStatus::kOk);
  ASSERT_EQ(test::FirstDifference(restored, data), -1);
}

TEST(PackerTest, WorkedExamples) {
  static const struct {
    const char* name;
    std::string data;
    std::string packed;
  } kCases[] = {
      {"empty", "", ""},
      {"one byte", H("41"), H("00 41")},
      {"a pair stays literal", H("41 41"), H("01 41 41")},
      {"three make a repeat", H("41 41 41"), H("82 41")},
      {"pairs stay literal", H("41 41 42 42"), H("03 41 41 42 42")},
      {"repeat between literals", H("41 42 42 42 43"), H("00 41 82 42 00 43")},
      {"literal pair before repeat", H("41 42 42 41 41 41"), H("02 41 42 42 82 41")},
      {"repeat then literal", H("41 41 41 41 42"), H("83 41 00 42")},
      {"high values are data", H("80 80"), H("01 80 80")},
      {"repeat of FF", H("FF FF FF"), H("82 FF")},
      {"128 zeros", Rep(128, 0), H("FF 00")},
      {"129 zeros", Rep(129, 0), H("FF 00 80 00")},
      {"130 zeros", Rep(130, 0), H("FF 00 81 00")},
      {"131 zeros", Rep(131, 0), H("FF 00 82 00")},
      {"256 zeros", Rep(256, 0), H("FF 00 FF 00")},
      {"300 zeros", Rep(300, 0), H("FF 00 FF 00 AB 00")},
      {"full repeat then one", Rep(128, 0) + H("07"), H("FF 00 80 07")},
      {"full repeat then two", Rep(128, 0) + H("07 07"), H("FF 00 81 07")},
      {"full repeat then two different", Rep(128, 0) + H("07 08"), H("FF 00 01 07 08")},
      {"full repeat then pair and one", Rep(128, 0) + H("07 07 08"), H("FF 00 02 07 07 08")},
      {"129 zeros then one", Rep(129, 0) + H("01"), H("FF 00 01 00 01")},
      {"128 distinct", Seq(0, 128), H("7F") + Seq(0, 128)},
      {"129 distinct", Seq(0, 129), H("7F") + Seq(0, 128) + H("00 80")},
      {"limit takes two of five", Seq(1, 126) + Rep(5, 0),
       H("7F") + Seq(1, 126) + H("00 00 82 00")},
      {"limit cuts a triple", Seq(1, 127) + Rep(3, 0), H("7F") + Seq(1, 127) + H("00 01 00 00")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReferencePack(c.data), c.packed);
    RoundTrip(c.data);
  }
}

// Runs of every length near the limits, behind literal runs of every length
// near the limits: where the fast paths hand over to each other.
TEST(PackerTest, MatchesReferenceAtRunBoundaries) {
  for (size_t lead : {0u, 1u, 2u, 3u, 124u, 125u, 126u, 127u, 128u, 129u, 255u, 256u}) {
    for (size_t run : {1u, 2u, 3u, 4u, 127u, 128u, 129u, 130u, 131u, 255u, 256u, 257u, 259u}) {
      SCOPED_TRACE("lead " + std::to_string(lead) + " run " + std::to_string(run));
      std::string data = Seq(1, lead) + Rep(run, 0) + Seq(1, 3) + Rep(run, 0xFF) + H("FF 01 01");
      RoundTrip(data);
    }
  }
}

TEST(PackerTest, MatchesReferenceOnRandomData) {
  // Small alphabets make runs of every length; the full one makes noise.
  unsigned seed = 1;
  for (unsigned alphabet : {1u, 2u, 3u, 4u, 16u, 256u}) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{127}, size_t{128}, size_t{129}, size_t{4097},
                        size_t{70000}}) {
      SCOPED_TRACE("alphabet " + std::to_string(alphabet) + " size " + std::to_string(size));
      RoundTrip(test::RandomBytes(size, alphabet, seed++));
    }
  }
}

TEST(PackerTest, NoiseReachesTheBoundExactly) {
  // The 256 bytes 00..FF repeated never hold three equal bytes in a row.
  for (size_t size : {size_t{1}, size_t{128}, size_t{129}, size_t{1000}}) {
    SCOPED_TRACE(size);
    std::string data;
    while (data.size() < size) data += Seq(0, 256);
    data.resize(size);
    EXPECT_EQ(PackAll(data).size(), MaxPackedSize(size));
  }
}

TEST(PackerTest, ReadErrorIsReported) {
  const std::string data = test::RandomBytes(1000, 3, 7);
  CodecStatus status;
  std::string packed = Convert(Pack, data, &status, 64, 4096, 500);
  EXPECT_EQ(status, CodecStatus::kReadError);
  EXPECT_EQ(packed, ReferencePack(data.substr(0, 500)));  // what was read is packed
}

// Once a write has failed, the packer reads no more: on an endless source
// (a device, a pipe that never closes) it would not end otherwise. Zeros
// keep it in repeat state, noise in literal state; windows of one byte and
// of a few keep it on the byte-at-a-time path, long ones on the fast paths.
TEST(PackerTest, StopsReadingAtTheFirstFailedWrite) {
  static const struct {
    const char* name;
    std::string pattern;
  } kCases[] = {
      {"zeros", Rep(1, 0)},
      {"noise", test::RandomBytes(1000, 256, 5)},
      {"short runs", test::RandomBytes(1000, 2, 6)},
  };
  for (const auto& c : kCases) {
    for (size_t window : {size_t{1}, size_t{7}, size_t{65536}}) {
      SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
      size_t read_after;
      EXPECT_EQ(ConvertIntoFullSink(Pack, c.pattern, window, &read_after),
                CodecStatus::kWriteError);
      EXPECT_EQ(read_after, 0u);
    }
  }
}

}  // namespace
}  // namespace codec
