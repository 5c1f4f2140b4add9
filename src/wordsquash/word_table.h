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

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A folded word, zero-padded to kKeySize bytes held as 64-bit lanes;
// `length` is its number of characters.
struct WordKey {
  uint64_t lanes[kKeySize / 8];
  size_t length;
  uint32_t hash;
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(lanes); }
};

namespace internal {

inline uint64_t Load(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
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

// The bytes of lane `i` that belong to a word of `size` characters.
inline uint64_t LaneMask(size_t size, size_t i) {
  size_t keep = size > 8 * i ? size - 8 * i : 0;
  return keep >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * keep)) - 1;
}

inline bool SameKey(const uint64_t* a, const uint64_t* b) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

}  // namespace internal

// Folds word[0, size) into `key`, reading word[0, kKeySize) whatever `size`
// is: the scanner guarantees those bytes. Returns false, and leaves the key
// unusable, when the word is shorter than kMinWordLength or longer than
// kMaxWordLength. Free of branches on the length, as word lengths in text
// follow no pattern a predictor could learn.
inline bool MakeKeyFromText(const uint8_t* word, size_t size, WordKey* key) {
  if (size - kMinWordLength > kMaxWordLength - kMinWordLength) return false;
  uint64_t h = size * 0x9E3779B97F4A7C15u;
  for (size_t i = 0; i < kKeySize / 8; ++i) {
    key->lanes[i] = internal::FoldLane(internal::Load(word + 8 * i)) & internal::LaneMask(size, i);
  }
  h ^= key->lanes[0] * 0xC2B2AE3D27D4EB4Fu;
  h ^= key->lanes[1] * 0x165667B19E3779F9u;
  h ^= key->lanes[2] * 0x27D4EB2F165667C5u;
  h ^= key->lanes[3] * 0x94D049BB133111EBu;
  key->length = size;
  key->hash = static_cast<uint32_t>(h >> 32);
  return true;
}

// The same for a word with nothing readable after it.
inline bool MakeKey(const uint8_t* word, size_t size, WordKey* key) {
  if (size > kMaxWordLength) return false;
  uint8_t padded[kKeySize] = {};
  std::memcpy(padded, word, size);
  return MakeKeyFromText(padded, size, key);
}

// Upper-case folding of one byte: a to z become A to Z, nothing else changes.
inline uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Words of 2 to 31 characters with their occurrence counts, in slots used from
// 0 upward in order of first occurrence.
class WordTable {
 public:
  // Counts one occurrence of `key`: a stored word's count grows by one; a new
  // word takes the next free slot with a count of 1. Returns false when the
  // word is new and every slot is taken: it is then not stored.
  bool Count(const WordKey& key) {
    size_t pos = key.hash & (kIndexSize - 1);
    for (;; pos = (pos + 1) & (kIndexSize - 1)) {
      size_t entry = index_[pos];
      if (entry == 0) break;
      size_t slot = entry - 1;
      if (hashes_[slot] == key.hash && internal::SameKey(words_[slot], key.lanes)) {
        ++counts_[slot];
        return true;
      }
    }
    return Insert(key, pos);
  }

  size_t size() const { return used_; }
  const uint8_t* word(size_t slot) const { return reinterpret_cast<const uint8_t*>(words_[slot]); }
  size_t length(size_t slot) const { return lengths_[slot]; }
  int64_t count(size_t slot) const { return counts_[slot]; }

 private:
  bool Insert(const WordKey& key, size_t pos);

  // Twice the slots, a power of two: probe chains stay short when full.
  static constexpr size_t kIndexSize = 2 * kWordSlots;

  uint64_t words_[kWordSlots][kKeySize / 8] = {};
  uint8_t lengths_[kWordSlots] = {};
  uint32_t hashes_[kWordSlots] = {};
  int64_t counts_[kWordSlots] = {};
  // Slot number plus one of the word at each position; 0 is an empty position.
  uint16_t index_[kIndexSize] = {};
  size_t used_ = 0;
};

// Up to kMaxDictionarySize words, most used first; entry k is replaced by
// the code kFirstCode + k.
class Dictionary {
 public:
  // Appends a word that is not yet an entry, seen `count` times; ignored
  // when the dictionary is full.
  void Add(const uint8_t* word, size_t length, int64_t count);

  // The entry number of `key`, or -1 when it is no entry.
  int Find(const WordKey& key) const {
    for (size_t pos = key.hash & (kIndexSize - 1);; pos = (pos + 1) & (kIndexSize - 1)) {
      size_t entry = index_[pos];
      if (entry == 0) return -1;
      if (internal::SameKey(words_[entry - 1], key.lanes)) return static_cast<int>(entry - 1);
    }
  }

  size_t size() const { return size_; }
  const uint8_t* word(size_t k) const { return reinterpret_cast<const uint8_t*>(words_[k]); }
  size_t length(size_t k) const { return lengths_[k]; }
  int64_t count(size_t k) const { return counts_[k]; }

 private:
  static constexpr size_t kIndexSize = 512;

  uint64_t words_[kMaxDictionarySize][kKeySize / 8] = {};
  uint8_t lengths_[kMaxDictionarySize] = {};
  int64_t counts_[kMaxDictionarySize] = {};
  uint8_t index_[kIndexSize] = {};  // entry number plus one; 0 is empty
  size_t size_ = 0;
};

// Chooses the dictionary from `table`: the words counted at least twice, by
// falling count, equal counts in slot order, at most kMaxDictionarySize.
void ChooseDictionary(const WordTable& table, Dictionary* dictionary);

}  // namespace wordsquash

#endif  // WORDSQUASH_WORD_TABLE_H_
