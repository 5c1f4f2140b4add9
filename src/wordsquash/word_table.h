// The word table of the statistics pass and the dictionary that it chooses,
// each with hash indexes in storage of fixed size, so that finding a word
// costs the same however many words are stored. (The word table's index of
// short words takes the first 1024 positions of its storage at the start and
// grows within it as words come: see short_bits_.)
//
// Words are found by their keys (word_key.h). The slots of the word table
// are used in the order in which the words first occur; the index only finds
// slots, it never reorders them, because the dictionary's tie-break between
// equal counts rests on that order.
//
// The four indexes, and what a position of each holds:
//
//   index of                  a position holds                      empty
//   WordTable, up to 16 chars the word's first two lanes, its row    row 0
//                             and the low 32 bits of its count since
//                             the index last grew
//   WordTable, 17 to 31 chars the hash's low 16 bits above the row, 0
//                             and the low 32 bits of the count
//   Dictionary, up to 16      where the entry's short row starts,    0
//                             in bytes, plus its code's length
//   Dictionary, 17 to 31      the row                                0
//
// Rows number the words: slot s of the word table (counted from 0 in order
// of first occurrence) is row s + 1, row 0 being the blank key; dictionary
// entry k is row k + 1, row 0 being a word that no key equals.
#ifndef WORDSQUASH_WORD_TABLE_H_
#define WORDSQUASH_WORD_TABLE_H_

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd.h"
#include "word_key.h"

namespace wordsquash {

inline constexpr size_t kWordSlots = 4096;
inline constexpr size_t kMaxDictionarySize = 160;
// The code of dictionary entry k is kFirstCode + k: 96 to 255.
inline constexpr int kFirstCode = 96;

// Words of 2 to 31 characters with their occurrence counts, in slots used from
// 0 upward in order of first occurrence.
class WordTable {
 public:
  // An empty table without keys: Seed() must come before the first word.
  // All zero and built by the compiler, so that the program's table (700
  // KiB) lies in .bss and costs a small source only the pages it reaches:
  // seeding in the constructor, which also zeroed every member, touched all
  // of it at start, 0.2 ms of 3 on samples/text.asm.
  constexpr WordTable() = default;

  // The index has 2 to the power kIndexBits positions; a word's first probe
  // is at the top kIndexBits bits of its hash. The index of short words
  // starts with 2 to the power kFirstShortBits and grows as they come (see
  // short_bits_).
  static constexpr int kIndexBits = 14;
  static constexpr int kFirstShortBits = 10;
  static constexpr int kLastSmallShortBits = 11;

  // Sets the hash keys; only before the first word is counted.
  void Seed(const HashSeed& seed);
  const HashSeed& seed() const { return seed_; }

  // Counts one word of the text, word[0, size), of any size and with no zero
  // byte (a zero byte ends a line's text), with word[0, kKeySize) readable: a
  // stored word's count grows by one; a new word of 2 to 31 characters takes
  // the next free slot with a count of 1, unless every slot is taken. Shorter
  // and longer words change nothing. (Folding the longer ones to the blank
  // key instead of the test, so that no branch depends on the length,
  // measured nothing: -2 to +1 % of the program's time, in alternating pairs
  // on bench/wordsquash.sh's 64 MiB source, where two builds of the same code
  // differed by up to 4 %.)
  void CountWord(const uint8_t* word, size_t size) {
    if (size < kMinWordLength || size > kMaxWordLength) return;
    if (size <= internal::kShortWordLength) return Count(Prepare(word, size));
    WordKey key;
    internal::FoldKey(word, size, &key);
    Count(key);
  }

 private:
  struct ShortEntry;

 public:
  // CountWord() in two steps for a word of kMinWordLength to
  // kShortWordLength characters, so that a caller can start on the next word
  // before this one is counted: Prepare() folds and hashes it; Count() counts
  // it. Words must be counted in their order. Prepare() of size 0 gives the
  // blank key, whose count is no word's (see CountShort()).
  // The hash, not the position, is kept: the index may grow before the word
  // is counted.
  struct Prepared {
    internal::ShortKey key;
    uint32_t hash;
  };
  Prepared Prepare(const uint8_t* word, size_t size) {
    internal::ShortKey key = internal::FoldShort(word, size);
    return {key, internal::HashShort(key, seed_, product_)};
  }
  void Count(const Prepared& word) {
    CountShort(word.key, &short_index_[word.hash >> (32 - short_bits_)]);
  }

  // Counts one occurrence of `key`, a key of 17 to 31 characters.
  void Count(const WordKey& key) {
    uint32_t hash = internal::Hash(key, seed_);
    uint32_t tag = Tag(hash);
    for (size_t pos = Position(hash);; pos = (pos + 1) & (kIndexSize - 1)) {
      LongEntry& at = long_index_[pos];
      if (at.tag_row == 0) return InsertLong(key, tag, pos);
      size_t row = at.tag_row & kRowMask;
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
  // Makes the index of short words twice as large, or the whole index from
  // 2 to the power kLastSmallShortBits, and enters every
  // stored short word again, its count moved into counts_.
  void GrowShortIndex();
  void InsertLong(const WordKey& key, uint32_t tag, size_t pos);

  // The top bits of a hash choose the index position: they depend on every
  // bit of the word. The low half, moved up, is the tag.
  static size_t Position(uint32_t hash) { return hash >> (32 - kIndexBits); }
  static uint32_t Tag(uint32_t hash) { return hash << 16; }

  // Counts the folded `key` of a word of kMinWordLength to kShortWordLength
  // characters, whose first probe is at index position `first`. The blank
  // key, which stands for no word, is equal to an empty position, and is
  // counted there: that count is no word's, and a word stored at that
  // position later starts its own.
  void CountShort(const internal::ShortKey& key, ShortEntry* first) {
    ShortEntry* const end = short_index_ + (size_t{1} << short_bits_);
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
  // A position of the index of longer words holds the row number (1 or more)
  // in its low 16 bits and the low 16 bits of the word's hash above them, so
  // that a probe reads the word's bytes only when the hashes agree; 0 is an
  // empty position.
  static constexpr uint32_t kTagMask = 0xFFFF0000u;
  static constexpr uint32_t kRowMask = 0xFFFFu;
  static_assert(kRows < kRowMask);

  HashSeed seed_ = {};
  uint64_t product_ = 0;                             // seed_.keys[2] * seed_.keys[3]
  alignas(16) uint8_t words_[kRows][kKeySize] = {};  // the words' bytes, zero-padded
  uint8_t lengths_[kRows] = {};
  int64_t counts_[kRows] = {};      // occurrences beyond the index entry's count
  uint16_t positions_[kRows] = {};  // the index position of each row
  static_assert(kIndexSize <= 65536);
  // Words of up to kShortWordLength characters and longer ones have an
  // index each. A position of the first holds the first two lanes of its word,
  // so that the word is found without reading its row, the row (0 for an
  // empty position) and the low 32 bits of the word's count: counting a word
  // reads one entry, and no other memory unless it probes on. An entry is 24
  // bytes, so that of every eight entries (three cache lines of 64 bytes) six
  // lie within one line and two straddle two lines. Entries aligned to 32
  // bytes, each within one line, made the index 512 KiB instead of 384 and
  // the program no faster (0.98 to 1.03 times as long, in alternating pairs on
  // bench/wordsquash.sh's 64 MiB source, where two builds of the same code
  // differed by up to 3 %).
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
  // The index of short words uses its first 2 to the power short_bits_
  // positions, and grows when half of them are taken: twice as large up to 2
  // to the power kLastSmallShortBits, then to the whole index (at 1024 short
  // words, as when it grew fourfold at a quarter taken, so that a source of
  // more words is counted as before), so that a small source's words reach
  // few of its pages: each page costs a fault when first touched (about 4
  // us). The whole index took samples/text.asm (779 words) to 0.93 of cp's
  // time, fourfold growth at a quarter taken to 0.82, same run; on 8 and 64
  // MiB the time stayed (0.996, 0.999 and 1.007 of it, 20 to 40 runs
  // alternating). Growth at half taken leaves text.asm at 2048 positions
  // instead of 4096: 111 page faults a run instead of 121. Its time, in 20
  // hyperfine rounds of 30 runs (medians), against cp: 0.844 against 0.877,
  // and 0.861 against 0.851 with the two builds' order swapped; the direct
  // ratio 0.945, and 1.001 swapped: a gain of 1 to 3 %, near the noise.
  int short_bits_ = 0;     // kFirstShortBits once seeded: all zero till then
  size_t short_used_ = 0;  // short words stored
};

// Up to kMaxDictionarySize words, most used first; entry k is replaced by
// the code kFirstCode + k.
class Dictionary {
 public:
  // Sets the hash keys; only while the dictionary is empty.
  void Seed(const HashSeed& seed) {
    assert(size_ == 0);
    seed_ = seed;
    product_ = seed.keys[2] * seed.keys[3];
  }

  // Appends a word that is not yet an entry, seen `count` times; ignored
  // when the dictionary is full.
  void Add(const uint8_t* word, size_t length, int64_t count);

  // What the rewrite writes for the word of `key`: the text of its code when
  // it is an entry (the string closed in front of the code and opened behind
  // it), else the folded word itself, as the key lanes of kKeySize bytes
  // (LoadLane()'s order), which may all be written; the first *length bytes
  // are the rewrite. Words of 17 to 31 characters are rare, so this path
  // tests whether the word was found, where RewriteShort() below needs no test.
  const uint64_t* Rewrite(const WordKey& key, size_t* length) const {
    size_t row = Lookup(key);
    if (row == 0) {
      *length = key.length;
      return key.lanes;
    }
    *length = code_lengths_[row];
    return code_texts_[row];
  }

  // Rewrite() for a word of 1 to kShortWordLength characters, folded into
  // `key`: the two lanes of sixteen bytes to store (LoadLane()'s order), of
  // which the first *length bytes count.
  // Entries of that length have an index of their own. Its probe ends at the
  // word's entry or at an empty position (row 0), and what is stored is the
  // key with the row's patch applied: the text of the code for an entry, the
  // key itself for row 0, whose patch is zero. The length is the code's, which
  // the index position holds, or the word's at an empty position. So the
  // rewrite needs no test of whether the word was found:
  //
  //   the word cave, folded     C  A  V  E  00 00 00 00 | lane 1: 00 ... 00
  //   row of CAVE (code 97):
  //     word                    C  A  V  E  00 00 00 00 |         00 ... 00
  //     patch                   C^" A^, V^9 E^7 ,  "  00 00
  //   lane 0 ^ patch            "  ,  9  7  ,  "  00 00    the code's text
  //   lane 1 ^ word[1]          00 ... 00                  zero, as is the text's
  //
  //   the word hall, at an empty position (row 0, all zero):
  //   lane 0 ^ 0, lane 1        H  A  L  L  00 00 00 00 | 00 ... 00   the word
  internal::ShortKey RewriteShort(const internal::ShortKey& key, size_t size,
                                  size_t* length) const {
    size_t pos = ShortPosition(key);
    size_t at = short_index_[pos];
    uint64_t first = ShortRowAt(at).word[0] ^ key.lanes[0];
    uint64_t second = ShortRowAt(at).word[1] ^ key.lanes[1];
    // Both usual outcomes, the entry at once or an empty position at once,
    // leave through one test; only a collision walks on. Against a loop that
    // tests the two apart (at != 0 && (first | second) != 0), about 18 % of
    // the program's time.
    while ((at & (size_t{0} - size_t{(first | second) != 0})) != 0) {
      pos = (pos + 1) & (kIndexSize - 1);
      at = short_index_[pos];
      first = ShortRowAt(at).word[0] ^ key.lanes[0];
      second = ShortRowAt(at).word[1] ^ key.lanes[1];
    }
    // The length comes from the index position alone, not from the row, so
    // that where the next word is written need not wait for the row: about
    // 1.5 %, within the noise of the machine it was measured on.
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

  // The row of `key` (entry number plus one), or 0.
  size_t Lookup(const WordKey& key) const {
    for (size_t pos = Position(internal::Hash(key, seed_));; pos = (pos + 1) & (kIndexSize - 1)) {
      size_t row = index_[pos];
      if (row == 0 || internal::SameKey(words_.rows[row], key.lanes)) return row;
    }
  }

  // The index position of a word's first probe, in either index: the top
  // kIndexBits bits of its hash. A short entry's hash is HashShort(), which
  // equals Hash() of its whole key.
  static size_t Position(uint32_t hash) { return hash >> (32 - kIndexBits); }
  size_t ShortPosition(const internal::ShortKey& key) const {
    return Position(internal::HashShort(key, seed_, product_));
  }

  HashSeed seed_ = kFixedSeed;
  uint64_t product_ = kFixedSeed.keys[2] * kFixedSeed.keys[3];  // for HashShort()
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
