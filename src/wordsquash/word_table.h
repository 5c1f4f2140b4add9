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

// A folded word, zero-padded; `length` is 0 for a word that cannot be stored
// (one character, or more than kMaxWordLength).
struct WordKey {
  alignas(8) uint8_t bytes[kKeySize];
  size_t length;
  uint32_t hash;
};

// Folds word[0, size) into `key`. Returns false, and leaves the key unusable,
// when the word is shorter than kMinWordLength or longer than kMaxWordLength.
bool MakeKey(const uint8_t* word, size_t size, WordKey* key);

// Upper-case folding of one byte: a to z become A to Z, nothing else changes.
inline uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Words of 2 to 31 characters with their occurrence counts, in slots used from
// 0 upward in order of first occurrence.
class WordTable {
 public:
  // Counts one occurrence of `key`: a stored word's count grows by one; a new
  // word takes the next free slot with a count of 1. Returns false when the
  // word is new and every slot is taken: it is then not stored.
  bool Count(const WordKey& key);

  size_t size() const { return used_; }
  const uint8_t* word(size_t slot) const { return words_[slot]; }
  size_t length(size_t slot) const { return lengths_[slot]; }
  int64_t count(size_t slot) const { return counts_[slot]; }

 private:
  // Twice the slots, a power of two: probe chains stay short when full.
  static constexpr size_t kIndexSize = 2 * kWordSlots;

  alignas(8) uint8_t words_[kWordSlots][kKeySize] = {};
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
  int Find(const WordKey& key) const;

  size_t size() const { return size_; }
  const uint8_t* word(size_t k) const { return words_[k]; }
  size_t length(size_t k) const { return lengths_[k]; }
  int64_t count(size_t k) const { return counts_[k]; }

 private:
  static constexpr size_t kIndexSize = 512;

  alignas(8) uint8_t words_[kMaxDictionarySize][kKeySize] = {};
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
