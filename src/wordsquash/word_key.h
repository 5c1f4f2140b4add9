// The key of a word: the word folded to upper case (only a to z change) and
// zero-padded to kKeySize bytes, held as four 64-bit lanes, so that comparing
// two words compares four numbers, and its hash, which finds it in an index
// (word_table.h). Words of up to kShortWordLength characters, nearly all
// words of any text, are keyed by their first two lanes alone.
#ifndef WORDSQUASH_WORD_KEY_H_
#define WORDSQUASH_WORD_KEY_H_

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd.h"

namespace wordsquash {

// Longest word that the word table and the dictionary store.
inline constexpr size_t kMaxWordLength = 31;
inline constexpr size_t kKeySize = kMaxWordLength + 1;
// Shortest word that is stored: one-character words only raise the total.
inline constexpr size_t kMinWordLength = 2;

// The four keys of the word hash. A program draws them at random when it
// starts, so that no source can be made whose words all land on one index
// position; tests use kFixedSeed. The output never depends on them. Under
// fixed keys, bench/wordsquash.sh's source of 4096 words made to land on one
// position took about 28 times as long as an ordinary source; under drawn
// keys it is an ordinary source.
struct HashSeed {
  uint64_t keys[4];
};
inline constexpr HashSeed kFixedSeed = {
    {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x27D4EB2F165667C5u}};

// Keys that differ from run to run: the clock mixed with where the program
// and its stack were loaded. Not secret enough for cryptography, and need not
// be: a source file cannot know them.
HashSeed DrawSeed();

// A folded word, zero-padded to kKeySize bytes held as 64-bit lanes;
// `length` is its number of characters. The blank key, all zero, stands for
// no word. The lanes hold the bytes in little-endian order on every host (see
// LoadLane()), so on a big-endian one they are no copy of the word's bytes:
// StoreLanes() writes them out.
struct WordKey {
  alignas(16) uint64_t lanes[kKeySize / 8];
  size_t length;
};

namespace internal {

// Words of at most sixteen characters are keyed by their first two lanes:
// the other two are zero.
inline constexpr size_t kShortWordLength = 16;

// The first two lanes of a key.
struct ShortKey {
  uint64_t lanes[2];
};

}  // namespace internal

// The entry points, defined further down.

// Folds word[0, size) into `key`. Returns false, and leaves the key unusable,
// when the word is shorter than kMinWordLength or longer than kMaxWordLength.
inline bool MakeKey(const uint8_t* word, size_t size, WordKey* key);

// Upper-case folding of one byte: a to z become A to Z, nothing else changes.
inline uint8_t Fold(uint8_t c);

namespace internal {

// Folds word[0, size) into key->lanes and zeroes the rest, size <=
// kMaxWordLength, word[0, kKeySize) readable: eight bytes at a time (the
// portable path, and the oracle of the fast one), or sixteen where the
// processor has SSE2.
inline void FoldKeyPlain(const uint8_t* word, size_t size, WordKey* key);
inline void FoldKey(const uint8_t* word, size_t size, WordKey* key);

// Folds word[0, size), size <= kShortWordLength, into the first two lanes of
// a key, word[0, 16) readable: the plain path and the fast one, as above.
inline ShortKey FoldShortPlain(const uint8_t* word, size_t size);
inline ShortKey FoldShort(const uint8_t* word, size_t size);

// A word's index hash: each lane offset by its own key, multiplied in pairs.
// Which words collide depends on the keys, which a source cannot know.
inline uint32_t Hash(const WordKey& key, const HashSeed& seed);

// Hash() of a short key, whose last two lanes are zero: then it reduces to
// (lane0 + keys[0]) * (lane1 + keys[1]) + keys[2] * keys[3], the last term
// being `product`.
inline uint32_t HashShort(const ShortKey& key, const HashSeed& seed, uint64_t product);

// Whether the kKeySize bytes of a stored word, `stored`, are those of the key
// lanes[0, 4), both 16-byte aligned: the portable path, and sixteen bytes at
// a time where the processor has SSE2.
inline bool SameKeyPlain(const uint8_t* stored, const uint64_t* lanes);
inline bool SameKey(const uint8_t* stored, const uint64_t* lanes);

// ---------------------------------------------------------------------------
// Lanes.

// The eight bytes of v in the opposite order.
constexpr uint64_t ByteSwap(uint64_t v) {
  v = (v & 0x00FF00FF00FF00FFu) << 8 | (v >> 8 & 0x00FF00FF00FF00FFu);
  v = (v & 0x0000FFFF0000FFFFu) << 16 | (v >> 16 & 0x0000FFFF0000FFFFu);
  return v << 32 | v >> 32;
}

// The lane of the eight bytes at p: byte k in bits 8k to 8k + 7, on every
// host. Everything that reads a lane as a number rests on that order: the
// masks of a word's first bytes (LaneMask()), its length read off its zero
// padding (WordTable::InsertShort()) and the hash, which is thus the same on
// every host. The sixteen-byte paths load the bytes as they stand, which is
// this order on x86; a big-endian host swaps them here, and in StoreLane(),
// and nowhere else.
inline uint64_t LoadLane(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = ByteSwap(v);
  return v;
}

// Writes the eight bytes of `lane` (in LoadLane()'s order) to p.
inline void StoreLane(uint8_t* p, uint64_t lane) {
  if constexpr (std::endian::native == std::endian::big) lane = ByteSwap(lane);
  std::memcpy(p, &lane, sizeof lane);
}

// Writes the bytes of `count` lanes to p.
inline void StoreLanes(uint8_t* p, const uint64_t* lanes, size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < count; ++i) StoreLane(p + 8 * i, lanes[i]);
  } else {
    std::memcpy(p, lanes, 8 * count);
  }
}

// ---------------------------------------------------------------------------
// Folding.

// Folds the eight bytes of `lane` at once: a byte from a to z has bit 5
// cleared; every other byte, those from 80 hex up included, stays.
inline uint64_t FoldLane(uint64_t lane) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHigh = 0x8080808080808080u;
  uint64_t low7 = lane & ~kHigh;
  uint64_t from_a = low7 + (0x80 - 'a') * kOnes;      // high bit: byte >= 'a'
  uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
  uint64_t lower = from_a & ~past_z & ~lane & kHigh;
  return lane ^ (lower >> 2);
}

// The bytes of lane `i` that belong to a word of `size` characters: the
// low ones, the first in LoadLane()'s order.
inline uint64_t LaneMask(size_t size, size_t i) {
  size_t keep = size > 8 * i ? size - 8 * i : 0;
  return keep >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * keep)) - 1;
}

inline void FoldKeyPlain(const uint8_t* word, size_t size, WordKey* key) {
  for (size_t i = 0; i < kKeySize / 8; ++i)
    key->lanes[i] = FoldLane(LoadLane(word + 8 * i)) & LaneMask(size, i);
  key->length = size;
}

// kKeySize bytes FF, then kKeySize bytes 0.
struct LengthMasks {
  uint8_t bytes[2 * kKeySize] = {};
  constexpr LengthMasks() {
    for (size_t i = 0; i < kKeySize; ++i) bytes[i] = 0xFF;
  }
};
inline constexpr LengthMasks kLengthMasks;

// The sixteen-byte constants of the folding: a to z (61 to 7A hex) map to
// -128 to -103 once `bias` is added, and no other byte does.
struct FoldConstants {
  using Bytes = uint8_t[16];
  alignas(16) Bytes bias;
  alignas(16) Bytes limit;
  alignas(16) Bytes case_bit;
  constexpr FoldConstants() : bias(), limit(), case_bit() {
    for (size_t i = 0; i < 16; ++i) {
      bias[i] = 0x1F;
      limit[i] = 0x80 + 26;
      case_bit[i] = 0x20;
    }
  }
};
// Defined out of line, so that the compiler reads them rather than building
// them anew for every word: about 1.5 %, at the edge of the noise.
extern const FoldConstants kFoldConstants;

#if STREAMS_HAS_SSE2
// The sixteen bytes at p folded, and masked by the sixteen at `keep`.
inline __m128i FoldSixteen(const uint8_t* p, const uint8_t* keep) {
  auto constant = [](const FoldConstants::Bytes& bytes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
  };
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, constant(kFoldConstants.bias)),
                                 constant(kFoldConstants.limit));
  v = _mm_xor_si128(v, _mm_and_si128(lower, constant(kFoldConstants.case_bit)));
  return _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep)));
}

// The two lanes of v as a short key. x86-64 moves each straight into a
// general register; 32-bit x86 has no 64-bit one, and goes through memory.
inline ShortKey ShortLanes(__m128i v) {
#if defined(__x86_64__) || defined(_M_X64)
  return {{static_cast<uint64_t>(_mm_cvtsi128_si64(v)),
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)))}};
#else
  ShortKey key;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(key.lanes), v);
  return key;
#endif
}
#endif

inline void FoldKey(const uint8_t* word, size_t size, WordKey* key) {
  assert(size <= kMaxWordLength);
#if STREAMS_HAS_SSE2
  // The bytes that belong to the word: kKeySize bytes of kLengthMasks from
  // kKeySize - size on.
  const uint8_t* keep = kLengthMasks.bytes + kKeySize - size;
  __m128i* out = reinterpret_cast<__m128i*>(key->lanes);
  for (int half = 0; half < 2; ++half) {
    _mm_store_si128(out + half, FoldSixteen(word + 16 * half, keep + 16 * half));
  }
  key->length = size;
#else
  FoldKeyPlain(word, size, key);
#endif
}

inline ShortKey FoldShortPlain(const uint8_t* word, size_t size) {
  return {{FoldLane(LoadLane(word)) & LaneMask(size, 0),
           FoldLane(LoadLane(word + 8)) & LaneMask(size, 1)}};
}

inline ShortKey FoldShort(const uint8_t* word, size_t size) {
  assert(size <= kShortWordLength);
#if STREAMS_HAS_SSE2
  __m128i v = FoldSixteen(word, kLengthMasks.bytes + kKeySize - size);
  return ShortLanes(v);
#else
  return FoldShortPlain(word, size);
#endif
}

// ---------------------------------------------------------------------------
// Comparing and hashing.

inline bool SameKeyPlain(const uint8_t* stored, const uint64_t* lanes) {
  return ((LoadLane(stored) ^ lanes[0]) | (LoadLane(stored + 8) ^ lanes[1]) |
          (LoadLane(stored + 16) ^ lanes[2]) | (LoadLane(stored + 24) ^ lanes[3])) == 0;
}

inline bool SameKey(const uint8_t* stored, const uint64_t* lanes) {
  assert(reinterpret_cast<uintptr_t>(stored) % 16 == 0 &&
         reinterpret_cast<uintptr_t>(lanes) % 16 == 0);
#if STREAMS_HAS_SSE2
  const __m128i* x = reinterpret_cast<const __m128i*>(stored);
  const __m128i* y = reinterpret_cast<const __m128i*>(lanes);
  __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_load_si128(x), _mm_load_si128(y)),
                             _mm_cmpeq_epi8(_mm_load_si128(x + 1), _mm_load_si128(y + 1)));
  return _mm_movemask_epi8(eq) == 0xFFFF;
#else
  return SameKeyPlain(stored, lanes);
#endif
}

inline uint32_t Hash(const WordKey& key, const HashSeed& seed) {
  uint64_t h = (key.lanes[0] + seed.keys[0]) * (key.lanes[1] + seed.keys[1]) +
               (key.lanes[2] + seed.keys[2]) * (key.lanes[3] + seed.keys[3]);
  return static_cast<uint32_t>(h >> 32);
}

inline uint32_t HashShort(const ShortKey& key, const HashSeed& seed, uint64_t product) {
  uint64_t h = (key.lanes[0] + seed.keys[0]) * (key.lanes[1] + seed.keys[1]) + product;
  return static_cast<uint32_t>(h >> 32);
}

}  // namespace internal

inline bool MakeKey(const uint8_t* word, size_t size, WordKey* key) {
  if (size - kMinWordLength > kMaxWordLength - kMinWordLength) return false;
  // FoldKey reads kKeySize bytes whatever the size.
  uint8_t padded[kKeySize] = {};
  std::memcpy(padded, word, size);
  internal::FoldKey(padded, size, key);
  return true;
}

inline uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace wordsquash

#endif  // WORDSQUASH_WORD_KEY_H_
