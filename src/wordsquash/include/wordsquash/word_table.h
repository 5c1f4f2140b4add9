// The word table of the statistics pass and the dictionary that it chooses,
// each with a hash index of fixed size, so that finding a word costs the same
// however many words are stored.
//
// Words are kept folded to upper case (only a to z change) and zero-padded to
// kKeySize bytes, which makes comparing two words a comparison of four 64-bit
// values. The slots of the word table are used in the order in which the words
// first occur; the index only finds slots, it never reorders them, because the
// dictionary's tie-break between equal counts rests on that order.
#ifndef WORDSQUASH_WORD_TABLE_H_
#define WORDSQUASH_WORD_TABLE_H_

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/simd.h"

namespace wordsquash {

// Longest word that the word table and the dictionary store.
inline constexpr size_t kMaxWordLength = 31;
inline constexpr size_t kKeySize = kMaxWordLength + 1;
// Shortest word that is stored: one-character words only raise the total.
inline constexpr size_t kMinWordLength = 2;

inline constexpr size_t kWordSlots = 4096;
inline constexpr size_t kMaxDictionarySize = 160;
// The code of dictionary entry k is kFirstCode + k: 96 to 255.
inline constexpr int kFirstCode = 96;

// The four keys of the word hash. A program draws them at random when it
// starts, so that no source can be made whose words all land on one index
// position; tests use kFixedSeed. The output never depends on them.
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

// Folds word[0, size) into key->lanes and zeroes the rest, size <= kMaxWordLength,
// eight bytes at a time. word[0, kKeySize) must be readable. The portable path,
// and the oracle of the fast one.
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
// them anew for every word.
extern const FoldConstants kFoldConstants;

#if PLATFORM_HAS_SSE2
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
#endif

// The same, sixteen bytes at a time where the processor has SSE2.
inline void FoldKey(const uint8_t* word, size_t size, WordKey* key) {
  assert(size <= kMaxWordLength);
#if PLATFORM_HAS_SSE2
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

// Whether the kKeySize bytes of a stored word, `stored`, are those of the key
// lanes[0, 4). The portable path, and the oracle of the fast one.
inline bool SameKeyPlain(const uint8_t* stored, const uint64_t* lanes) {
  return ((LoadLane(stored) ^ lanes[0]) | (LoadLane(stored + 8) ^ lanes[1]) |
          (LoadLane(stored + 16) ^ lanes[2]) | (LoadLane(stored + 24) ^ lanes[3])) == 0;
}

// The same, sixteen bytes at a time where the processor has SSE2. Both are
// 16-byte aligned.
inline bool SameKey(const uint8_t* stored, const uint64_t* lanes) {
  assert(reinterpret_cast<uintptr_t>(stored) % 16 == 0 &&
         reinterpret_cast<uintptr_t>(lanes) % 16 == 0);
#if PLATFORM_HAS_SSE2
  const __m128i* x = reinterpret_cast<const __m128i*>(stored);
  const __m128i* y = reinterpret_cast<const __m128i*>(lanes);
  __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_load_si128(x), _mm_load_si128(y)),
                             _mm_cmpeq_epi8(_mm_load_si128(x + 1), _mm_load_si128(y + 1)));
  return _mm_movemask_epi8(eq) == 0xFFFF;
#else
  return SameKeyPlain(stored, lanes);
#endif
}

// A word's index hash: each lane offset by its own key, multiplied in pairs.
// Which words collide depends on the keys, which a source cannot know.
inline uint32_t Hash(const WordKey& key, const HashSeed& seed) {
  uint64_t h = (key.lanes[0] + seed.keys[0]) * (key.lanes[1] + seed.keys[1]) +
               (key.lanes[2] + seed.keys[2]) * (key.lanes[3] + seed.keys[3]);
  return static_cast<uint32_t>(h >> 32);
}

// Words of at most sixteen characters, nearly all words of any text, are
// handled in their first two lanes alone: the other two are zero, so Hash()
// reduces to (lane0 + keys[0]) * (lane1 + keys[1]) + keys[2] * keys[3].
inline constexpr size_t kShortWordLength = 16;

// The first two lanes of a key.
struct ShortKey {
  uint64_t lanes[2];
};

// Folds word[0, size), size <= kShortWordLength, into the first two lanes of
// a key, word[0, 16) readable. The portable path, and the oracle of the fast
// one.
inline ShortKey FoldShortPlain(const uint8_t* word, size_t size) {
  return {{FoldLane(LoadLane(word)) & LaneMask(size, 0),
           FoldLane(LoadLane(word + 8)) & LaneMask(size, 1)}};
}

// The same, sixteen bytes at once where the processor has SSE2.
inline ShortKey FoldShort(const uint8_t* word, size_t size) {
  assert(size <= kShortWordLength);
#if PLATFORM_HAS_SSE2
  __m128i v = FoldSixteen(word, kLengthMasks.bytes + kKeySize - size);
  return {{static_cast<uint64_t>(_mm_cvtsi128_si64(v)),
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)))}};
#else
  return FoldShortPlain(word, size);
#endif
}

// For each size up to kShortWordLength, the bytes that the key of a word of
// that size keeps; a word shorter than kMinWordLength keeps none and folds
// to the blank key.
struct StoredMasks {
  alignas(16) uint8_t rows[kShortWordLength + 1][16] = {};
  constexpr StoredMasks() {
    for (size_t size = kMinWordLength; size <= kShortWordLength; ++size) {
      for (size_t i = 0; i < size; ++i) rows[size][i] = 0xFF;
    }
  }
};
inline constexpr StoredMasks kStoredMasks;

// FoldShort() for a word to be stored: one shorter than kMinWordLength gives
// the blank key.
inline ShortKey FoldStored(const uint8_t* word, size_t size) {
  assert(size <= kShortWordLength);
#if PLATFORM_HAS_SSE2
  __m128i v = FoldSixteen(word, kStoredMasks.rows[size]);
  return {{static_cast<uint64_t>(_mm_cvtsi128_si64(v)),
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)))}};
#else
  return FoldShortPlain(word, size < kMinWordLength ? 0 : size);
#endif
}

// Hash() of a key whose last two lanes are zero; `product` is keys[2] * keys[3].
inline uint32_t HashShort(const ShortKey& key, const HashSeed& seed, uint64_t product) {
  uint64_t h = (key.lanes[0] + seed.keys[0]) * (key.lanes[1] + seed.keys[1]) + product;
  return static_cast<uint32_t>(h >> 32);
}

}  // namespace internal

// Folds word[0, size) into `key`. Returns false, and leaves the key unusable,
// when the word is shorter than kMinWordLength or longer than kMaxWordLength.
inline bool MakeKey(const uint8_t* word, size_t size, WordKey* key) {
  if (size - kMinWordLength > kMaxWordLength - kMinWordLength) return false;
  // FoldKey reads kKeySize bytes whatever the size.
  uint8_t padded[kKeySize] = {};
  std::memcpy(padded, word, size);
  internal::FoldKey(padded, size, key);
  return true;
}

// Upper-case folding of one byte: a to z become A to Z, nothing else changes.
inline uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Words of 2 to 31 characters with their occurrence counts, in slots used from
// 0 upward in order of first occurrence.
class WordTable {
 public:
  WordTable() { Seed(kFixedSeed); }

  // The index has 2 to the power kIndexBits positions; a word's first probe
  // is at the top kIndexBits bits of its hash.
  static constexpr int kIndexBits = 14;

  // Sets the hash keys; only while the table is empty.
  void Seed(const HashSeed& seed);
  const HashSeed& seed() const { return seed_; }

  // Counts one word of the text, word[0, size), of any size and with no zero
  // byte (a zero byte ends a line's text), with word[0, kKeySize) readable: a
  // stored word's count grows by one; a new word of 2 to 31 characters takes
  // the next free slot with a count of 1, unless every slot is taken. Shorter
  // and longer words change nothing. No branch depends on the word's length,
  // which in text is as good as random: such a word is counted on the blank
  // key, which holds no slot.
  void CountWord(const uint8_t* word, size_t size) {
    if (size <= internal::kShortWordLength) return CountShortWord(word, size);
    WordKey key;
    bool stored = size <= kMaxWordLength;
    internal::FoldKey(word, stored ? size : 0, &key);
    Count(key);
  }

 private:
  struct ShortEntry;

 public:
  // CountWord() in two steps for a word of at most kShortWordLength
  // characters, so that a caller can start on the next word before this one
  // is counted: Prepare() folds and hashes it and has its index entry fetched
  // into the cache; Count() counts it. Words must be counted in their order.
  struct Prepared {
    internal::ShortKey key;
    ShortEntry* first;  // the index position of the first probe
  };
  Prepared Prepare(const uint8_t* word, size_t size) {
    internal::ShortKey key = internal::FoldStored(word, size);
    ShortEntry* first = &short_index_[Position(internal::HashShort(key, seed_, product_))];
#if PLATFORM_HAS_SSE2
    _mm_prefetch(reinterpret_cast<const char*>(first), _MM_HINT_T0);
#endif
    return {key, first};
  }
  void Count(const Prepared& word) { CountShort(word.key, word.first); }

  // Counts one occurrence of `key` (a key of 17 to 31 characters, or blank).
  void Count(const WordKey& key) {
    uint32_t hash = internal::Hash(key, seed_);
    uint32_t tag = Tag(hash);
    for (size_t pos = Position(hash);; pos = (pos + 1) & (kIndexSize - 1)) {
      LongEntry& at = long_index_[pos];
      if (at.tag_row == 0) return InsertLong(key, tag, pos);
      size_t row = (at.tag_row & kRowMask) - 1;
      if ((at.tag_row & kTagMask) == tag && internal::SameKey(words_[row], key.lanes)) {
        return Increment(&at.count, row);
      }
    }
  }

  size_t size() const { return used_; }
  const uint8_t* word(size_t slot) const { return words_[slot + 1]; }
  size_t length(size_t slot) const { return lengths_[slot + 1]; }
  int64_t count(size_t slot) const {
    size_t row = slot + 1;
    uint32_t low = lengths_[row] <= internal::kShortWordLength ? short_index_[positions_[row]].count
                                                               : long_index_[positions_[row]].count;
    return counts_[row] + low;
  }

 private:
  // One more occurrence of the word of `row`, whose index entry holds
  // `count`. The count is kept in the index entry, so that counting touches
  // no memory beyond the probe; every 2 to the 32 occurrences are carried
  // into counts_.
  void Increment(uint32_t* count, size_t row) {
    if (++*count == 0) [[unlikely]]
      counts_[row] += int64_t{1} << 32;
  }

  // Stores a new word in the next free slot, unless every slot is taken, and
  // has index position `pos` of its index find it.
  size_t Store(const WordKey& key, size_t pos);
  // The key comes in its two lanes, not by reference, so that a caller's key
  // can stay in registers.
  void InsertShort(uint64_t first, uint64_t second, size_t pos);
  void InsertLong(const WordKey& key, uint32_t tag, size_t pos);

  // The top bits of a hash choose the index position: they depend on every
  // bit of the word. The low half, moved up, is the tag.
  static size_t Position(uint32_t hash) { return hash >> (32 - kIndexBits); }
  static uint32_t Tag(uint32_t hash) { return hash << 16; }

  // CountWord() for 1 to kShortWordLength characters; a one-character word
  // becomes the blank key.
  void CountShortWord(const uint8_t* word, size_t size) { Count(Prepare(word, size)); }
  // CountShortWord() of the folded `key`, whose first probe is at index
  // position `first`. The blank key is equal to an empty position, and is
  // counted there: that count is no word's, and a word stored at that
  // position later starts its own.
  void CountShort(const internal::ShortKey& key, ShortEntry* first) {
    ShortEntry* const end = short_index_ + kIndexSize;
    for (ShortEntry* at = first;; at = at + 1 == end ? short_index_ : at + 1) {
      if (((at->first ^ key.lanes[0]) | (at->second ^ key.lanes[1])) == 0) {
        return Increment(&at->count, at->row);
      }
      if (at->row == 0) {
        return InsertShort(key.lanes[0], key.lanes[1], static_cast<size_t>(at - short_index_));
      }
    }
  }

  // Four times the slots, a power of two: probe chains stay short when full.
  static constexpr size_t kIndexSize = size_t{1} << kIndexBits;
  // Row 0 is the blank key; slot s is row s + 1.
  static constexpr size_t kRows = kWordSlots + 1;
  // A position of the index of longer words holds the row number plus one in
  // its low 16 bits and the high 16 bits of the word's hash above them, so
  // that a probe reads the word's bytes only when the hashes agree; 0 is an
  // empty position.
  static constexpr uint32_t kTagMask = 0xFFFF0000u;
  static constexpr uint32_t kRowMask = 0xFFFFu;
  static_assert(kRows < kRowMask);

  HashSeed seed_ = kFixedSeed;
  uint64_t product_ = 0;                             // seed_.keys[2] * seed_.keys[3]
  alignas(16) uint8_t words_[kRows][kKeySize] = {};  // the words' bytes, zero-padded
  uint8_t lengths_[kRows] = {};
  int64_t counts_[kRows] = {};      // occurrences beyond the index entry's count
  uint16_t positions_[kRows] = {};  // the index position of each row
  static_assert(kIndexSize <= 65536);
  // Words of up to kShortWordLength characters and longer ones have an
  // index each. A position of the first holds the first two lanes of its word,
  // so that the word is found without reading its row, the row (0 for an
  // empty position) and the low 32 bits of the word's count.
  struct ShortEntry {  // declared above, for Prepared
    uint64_t first;
    uint64_t second;
    uint32_t row;
    uint32_t count;
  };
  struct LongEntry {
    uint32_t tag_row;
    uint32_t count;
  };
  ShortEntry short_index_[kIndexSize] = {};
  LongEntry long_index_[kIndexSize] = {};
  size_t used_ = 0;
};

// Up to kMaxDictionarySize words, most used first; entry k is replaced by
// the code kFirstCode + k.
class Dictionary {
 public:
  // Sets the hash keys; only while the dictionary is empty.
  void Seed(const HashSeed& seed) {
    assert(size_ == 0);
    seed_ = seed;
  }

  // Appends a word that is not yet an entry, seen `count` times; ignored
  // when the dictionary is full.
  void Add(const uint8_t* word, size_t length, int64_t count);

  // What the rewrite writes for the word of `key`: the text of its code when
  // it is an entry (the string closed in front of the code and opened behind
  // it), else the folded word itself, as the key lanes of kKeySize bytes
  // (LoadLane()'s order), which may all be written; the first *length bytes
  // are the rewrite. No branch depends on
  // whether the word is an entry, which in text is as good as random.
  const uint64_t* Rewrite(const WordKey& key, size_t* length) const {
    size_t row = Lookup(key);
    // Selected through a mask, as a compiler may turn a conditional into a
    // branch.
    uintptr_t found = uintptr_t{0} - uintptr_t{row != 0};
    *length = (code_lengths_[row] & found) | (key.length & ~found);
    return reinterpret_cast<const uint64_t*>(
        (reinterpret_cast<uintptr_t>(code_texts_[row]) & found) |
        (reinterpret_cast<uintptr_t>(key.lanes) & ~found));
  }

  // Rewrite() for a word of 1 to kShortWordLength characters, folded into
  // `key`: the two lanes of sixteen bytes to store (LoadLane()'s order), of
  // which the first *length bytes count.
  // Entries of that length have an index of their own. Its probe ends at the
  // word's entry or at an empty position (row 0), and what is stored is the
  // key with the row's patch applied: the text of the code for an entry, the
  // key itself for row 0, whose patch is zero. The length is the code's, which
  // the index position holds, or the word's at an empty position.
  internal::ShortKey RewriteShort(const internal::ShortKey& key, size_t size,
                                  size_t* length) const {
    size_t pos = ShortPosition(key);
    size_t at = short_index_[pos];
    uint64_t first = ShortRowAt(at).word[0] ^ key.lanes[0];
    uint64_t second = ShortRowAt(at).word[1] ^ key.lanes[1];
    // Both usual outcomes, the entry at once or an empty position at once,
    // leave through one test; only a collision walks on.
    while ((at & (size_t{0} - size_t{(first | second) != 0})) != 0) {
      pos = (pos + 1) & (kIndexSize - 1);
      at = short_index_[pos];
      first = ShortRowAt(at).word[0] ^ key.lanes[0];
      second = ShortRowAt(at).word[1] ^ key.lanes[1];
    }
    // The length comes from the index position alone, not from the row, so
    // that where the next word is written need not wait for the row.
    size_t code_length = at & kCodeLengthMask;
    *length = code_length != 0 ? code_length : size;
    // At an entry `second` is zero, as is the second lane of a code's text;
    // at row 0 it is the key's second lane.
    return {{key.lanes[0] ^ ShortRowAt(at).patch, second}};
  }

  size_t size() const { return size_; }
  const uint8_t* word(size_t k) const { return words_.rows[k + 1]; }
  size_t length(size_t k) const { return lengths_[k + 1]; }
  int64_t count(size_t k) const { return counts_[k + 1]; }

 private:
  // Sparse enough that a word which is no entry nearly always meets an empty
  // position at once.
  static constexpr int kIndexBits = 12;
  static constexpr size_t kIndexSize = size_t{1} << kIndexBits;
  static constexpr size_t kRows = kMaxDictionarySize + 1;

  // The row of `key` (entry number plus one), or 0. Row 0 holds a word that
  // no key equals, so the first probe needs no test for an empty position.
  size_t Lookup(const WordKey& key) const {
    size_t pos = internal::Hash(key, seed_) >> (32 - kIndexBits);
    size_t row = index_[pos];
    bool same = internal::SameKey(words_.rows[row], key.lanes);
    // Both usual outcomes, the entry at once or an empty position at once,
    // leave through one test; only a collision walks on.
    while ((row & (size_t{0} - size_t{!same})) != 0) {
      pos = (pos + 1) & (kIndexSize - 1);
      row = index_[pos];
      same = internal::SameKey(words_.rows[row], key.lanes);
    }
    return row & (size_t{0} - size_t{same});
  }

  HashSeed seed_ = kFixedSeed;
  // The entries' bytes, zero-padded. Row 0 is the never-matching word: all
  // bytes FF, while every key ends in a zero byte.
  struct Words {
    alignas(16) uint8_t rows[kRows][kKeySize] = {};
    constexpr Words() {
      for (uint8_t& byte : rows[0]) byte = 0xFF;
    }
  };
  Words words_;
  // The text of each entry's code as key lanes (LoadLane()'s order).
  alignas(16) uint64_t code_texts_[kRows][kKeySize / 8] = {};
  uint8_t code_lengths_[kRows] = {};
  uint8_t lengths_[kRows] = {};
  int64_t counts_[kRows] = {};
  uint8_t index_[kIndexSize] = {};  // row of the entry; 0 is empty
  // An entry of at most kShortWordLength characters: its first two lanes and
  // what turns its first lane into the text of its code. Row 0, which no
  // entry uses, is all zero.
  static constexpr size_t kShortRowSize = 32;
  struct alignas(kShortRowSize) ShortRow {
    uint64_t word[2];
    uint64_t patch;
  };
  ShortRow short_rows_[kRows] = {};
  // A position of the short entries' index holds where the entry's row
  // starts in short_rows_, in bytes, so that a probe needs no multiplication,
  // and in the low bits, which that offset leaves clear, the length of the
  // code's text; 0 is empty.
  uint16_t short_index_[kIndexSize] = {};
  static_assert(sizeof short_rows_ <= 65536);
  static constexpr size_t kCodeLengthMask = 7;  // a code's text is 6 or 7 bytes long
  static_assert(kCodeLengthMask < kShortRowSize);
  // The first probe of a short entry's key: the top bits of its hash less the
  // constant term, which would only move every position alike, and is one
  // addition less on the way to where the next word is written.
  size_t ShortPosition(const internal::ShortKey& key) const {
    return ((key.lanes[0] + seed_.keys[0]) * (key.lanes[1] + seed_.keys[1])) >> (64 - kIndexBits);
  }
  const ShortRow& ShortRowAt(size_t at) const {
    return *reinterpret_cast<const ShortRow*>(reinterpret_cast<const char*>(short_rows_) +
                                              (at & ~(kShortRowSize - 1)));
  }
  size_t size_ = 0;
};

// Chooses the dictionary from `table`: the words counted at least twice, by
// falling count, equal counts in slot order, at most kMaxDictionarySize.
void ChooseDictionary(const WordTable& table, Dictionary* dictionary);

}  // namespace wordsquash

#endif  // WORDSQUASH_WORD_TABLE_H_
