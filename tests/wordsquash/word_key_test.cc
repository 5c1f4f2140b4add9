// Tests of the word keys (word_key.h): the folded keys, the short keys and
// the compare with a stored word, the fast forms held to the plain ones.
#include "word_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "byte_streams.h"
#include "test_util.h"
#include "wordsquash_bytes.h"

namespace wordsquash {
namespace {

using namespace std::string_literals;

// The keys of words of every length, and the short keys, at every place of
// the bytes that the scanners are tried on.
TEST(WordKeyTest, FastPathsAgreeWithThePlainOnes) {
  const std::string bytes = test::FastPathBytes();
  for (size_t at = 0; at + 64 <= bytes.size(); at += 61) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    for (size_t size = 0; size <= kMaxWordLength; ++size) {
      WordKey fast;
      WordKey plain;
      internal::FoldKey(p, size, &fast);
      internal::FoldKeyPlain(p, size, &plain);
      ASSERT_TRUE(std::equal(fast.lanes, fast.lanes + kKeySize / 8, plain.lanes)) << size;
      ASSERT_EQ(fast.length, size);
      if (size <= internal::kShortWordLength) {
        internal::ShortKey fast_short = internal::FoldShort(p, size);
        ASSERT_EQ(fast_short.lanes[0], plain.lanes[0]) << size;
        ASSERT_EQ(fast_short.lanes[1], plain.lanes[1]) << size;
      }
    }
  }
}

// The keys on bytes that end at a guard page right after those each may
// read, so that one which reads further crashes.
TEST(WordKeyTest, FastPathsStayInsideTheirMargins) {
  test::GuardedBlock block(4096);
  const std::string noise = test::RandomBytes(512, 256, 9);
  auto place = [&](const std::string& bytes, size_t readable) {
    return test::PlaceBeforeGuard(block, bytes, readable);
  };
  for (size_t at = 0; at + 64 <= noise.size(); at += 7) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    const uint8_t* word = place(noise.substr(at), kKeySize);
    for (size_t size = 0; size <= kMaxWordLength; ++size) {
      WordKey fast;
      WordKey plain;
      internal::FoldKey(word, size, &fast);
      internal::FoldKeyPlain(word, size, &plain);
      ASSERT_TRUE(std::equal(fast.lanes, fast.lanes + kKeySize / 8, plain.lanes)) << size;
    }
    const uint8_t* short_word = place(noise.substr(at), internal::kShortWordLength);
    for (size_t size = 0; size <= internal::kShortWordLength; ++size) {
      internal::ShortKey fast = internal::FoldShort(short_word, size);
      internal::ShortKey plain = internal::FoldShortPlain(short_word, size);
      ASSERT_EQ(fast.lanes[0], plain.lanes[0]) << size;
      ASSERT_EQ(fast.lanes[1], plain.lanes[1]) << size;
    }
  }
}

// A stored word against a key that differs in one bit of one byte, or not
// at all; the bytes stored are the word's, on any host.
TEST(WordKeyTest, KeyCompareAgreesWithThePlainOne) {
  const char kWord[] = "abcdefghijklmnopqrstuvwxyz01234";
  WordKey key;
  internal::FoldKey(reinterpret_cast<const uint8_t*>(kWord), 31, &key);
  alignas(16) uint8_t stored[kKeySize];
  internal::StoreLanes(stored, key.lanes, kKeySize / 8);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(stored), kKeySize),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"s + '\0');
  for (size_t byte = 0; byte <= kKeySize; ++byte) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}}) {
      alignas(16) uint8_t other[kKeySize];
      std::memcpy(other, stored, kKeySize);
      if (byte < kKeySize) other[byte] ^= flip;
      ASSERT_EQ(internal::SameKey(other, key.lanes), internal::SameKeyPlain(other, key.lanes))
          << byte;
      ASSERT_EQ(internal::SameKey(other, key.lanes), byte == kKeySize) << byte;
    }
  }
}

}  // namespace
}  // namespace wordsquash
