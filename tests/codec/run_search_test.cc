// The packer's vector searches against their plain forms, on bytes that end
// at a guard page just after the margin each may read, so that a search which
// reads further crashes.
#include "run_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "byte_streams.h"
#include "test_util.h"

namespace codec::internal {
namespace {

static const struct {
  const char* name;
  std::string bytes;
} kCases[] = {
    {"noise", test::RandomBytes(256, 256, 11)},
    {"two values", test::RandomBytes(256, 2, 12)},
    {"three values", test::RandomBytes(256, 3, 13)},
    {"pairs, no triple",
     [] {
       std::string s;
       for (int i = 0; s.size() < 256; ++i) s += std::string(2, static_cast<char>('a' + i % 2));
       return s;
     }()},
    {"all equal", std::string(256, '\x7f')},
};

// The first `readable` + `align` bytes of `bytes`, copied so that the last of
// them comes right before the guard page. The result is readable for
// `readable` bytes and `align` more: with align 0 to 15 it meets every
// alignment against a 16-byte boundary, and with align 0 the guard sits right
// at the end of what the search may read.
const uint8_t* Place(test::GuardedBlock& block, const std::string& bytes, size_t readable,
                     size_t align) {
  uint8_t* at = block.end() - readable - align;
  std::memcpy(at, bytes.data(), readable + align);
  return at;
}

// Every limit the packer passes, 0 to kMaxRun - 2, so that the limit meets
// each offset in a 16-byte block, 15, 16 and 17 among them.
TEST(RunSearchTest, TripleSearchAgreesWithThePlainOne) {
  test::GuardedBlock block(512);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t limit = 0; limit <= kMaxRun - 2; ++limit) {
      // A triple planted at the start, around the limit, or none.
      for (size_t plant : {SIZE_MAX, size_t{0}, limit - 1, limit, limit + 1}) {
        std::string bytes = c.bytes;
        if (plant < bytes.size()) bytes.replace(plant, 3, "\x01\x01\x01");
        for (size_t align = 0; align < 16; ++align) {
          const uint8_t* w = Place(block, bytes, limit + kTripleSlack, align);
          ASSERT_EQ(FindTriple(w, limit), FindTriplePlain(w, limit))
              << "limit " << limit << " plant " << plant << " align " << align;
        }
      }
    }
  }
}

// Every count the packer asks for, 0 to kMaxRun, and a different byte at
// every place around a block's end; nothing past p[max] is readable.
TEST(RunSearchTest, RepeatCountAgreesWithThePlainOne) {
  test::GuardedBlock block(512);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t max = 0; max <= kMaxRun; ++max) {
      for (size_t same : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, max - 1, max}) {
        std::string bytes = c.bytes;
        const uint8_t v = static_cast<uint8_t>(bytes[0]);
        for (size_t i = 0; i < same && i < bytes.size(); ++i) bytes[i] = static_cast<char>(v);
        if (same < bytes.size() && static_cast<uint8_t>(bytes[same]) == v) bytes[same] ^= 1;
        for (size_t align = 0; align < 16; ++align) {
          const uint8_t* p = Place(block, bytes, max, align);
          ASSERT_EQ(CountEqual(p, max, v), CountEqualPlain(p, max, v))
              << "max " << max << " same " << same << " align " << align;
        }
      }
    }
  }
}

}  // namespace
}  // namespace codec::internal
