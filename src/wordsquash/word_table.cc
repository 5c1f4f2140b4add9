#include "word_table.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace wordsquash {

void WordTable::Seed(const HashSeed& seed) {
  assert(used_ == 0);
  // The part in use written whole, although it is all zero, so that each of
  // its pages faults once: a probe's read would map the zero page, and the
  // first word stored on it fault again. Words spread over all of it; on
  // samples/text.asm this is 5 % faster than leaving it to the probes. It
  // also clears the blank key's counts at empty positions. The index of
  // longer words holds stored words alone, so with none stored it is empty.
  short_bits_ = kFirstShortBits;
  std::memset(short_index_, 0, sizeof(ShortEntry) << short_bits_);
  seed_ = seed;
  product_ = seed.keys[2] * seed.keys[3];
}

size_t WordTable::Store(const WordKey& key, size_t pos) {
  if (used_ == kWordSlots) return 0;
  size_t row = ++used_;
  internal::StoreLanes(words_[row], key.lanes, kKeySize / 8);
  lengths_[row] = static_cast<uint8_t>(key.length);
  counts_[row] = 0;
  positions_[row] = static_cast<uint16_t>(pos);
  return row;
}

void WordTable::InsertShort(uint64_t first, uint64_t second, size_t pos) {
  // No word holds a zero byte, which ends a line's text, so the key's length
  // is where its zero padding starts: the high bytes of its last lane that
  // holds any (LoadLane()'s order).
  uint64_t last = second != 0 ? second : first;
  size_t size = 8 * size_t{second != 0} + (71 - static_cast<size_t>(std::countl_zero(last))) / 8;
  size_t row = Store({{first, second, 0, 0}, size}, pos);
  if (row == 0) return;
  short_index_[pos] = {first, second, static_cast<uint32_t>(row), 1};
  if (++short_used_ << 1 == size_t{1} << short_bits_ && short_bits_ < kIndexBits) {
    GrowShortIndex();
  }
}

void WordTable::GrowShortIndex() {
  size_t size = size_t{1} << short_bits_;
  for (size_t pos = 0; pos < size; ++pos) {
    const ShortEntry& at = short_index_[pos];
    if (at.row != 0) counts_[at.row] += at.count;
  }
  short_bits_ = short_bits_ < kLastSmallShortBits ? short_bits_ + 1 : kIndexBits;
  // The blank key's counts at empty positions are no word's, and go.
  std::memset(short_index_, 0, sizeof(ShortEntry) << short_bits_);
  for (size_t row = 1; row <= used_; ++row) {
    if (lengths_[row] > internal::kShortWordLength) continue;
    internal::ShortKey key = {
        {internal::LoadLane(words_[row]), internal::LoadLane(words_[row] + 8)}};
    size_t pos = internal::HashShort(key, seed_, product_) >> (32 - short_bits_);
    while (short_index_[pos].row != 0) pos = (pos + 1) & ((size_t{1} << short_bits_) - 1);
    short_index_[pos] = {key.lanes[0], key.lanes[1], static_cast<uint32_t>(row), 0};
    positions_[row] = static_cast<uint16_t>(pos);
  }
}

void WordTable::InsertLong(const WordKey& key, uint32_t tag, size_t pos) {
  size_t row = Store(key, pos);
  if (row != 0) long_index_[pos] = {tag | static_cast<uint32_t>(row), 1};
}

void Dictionary::Add(const uint8_t* word, size_t length, int64_t count) {
  WordKey key;
  if (size_ == kMaxDictionarySize || !MakeKey(word, length, &key)) return;
  assert(Lookup(key) == 0);  // each word becomes one entry
  size_t row = ++size_;
  size_t pos = Position(internal::Hash(key, seed_));
  while (index_[pos] != 0) pos = (pos + 1) & (kIndexSize - 1);
  index_[pos] = static_cast<uint8_t>(row);
  internal::StoreLanes(words_.rows[row], key.lanes, kKeySize / 8);
  lengths_[row] = static_cast<uint8_t>(length);
  counts_[row] = count;
  // The code closes the string in front of it and opens one behind it.
  int code = kFirstCode + static_cast<int>(row - 1);
  uint8_t text[kKeySize] = {};
  size_t n = 0;
  text[n++] = '"';
  text[n++] = ',';
  if (code >= 100) text[n++] = static_cast<uint8_t>('0' + code / 100);
  text[n++] = static_cast<uint8_t>('0' + code / 10 % 10);
  text[n++] = static_cast<uint8_t>('0' + code % 10);
  text[n++] = ',';
  text[n++] = '"';
  for (size_t i = 0; i < kKeySize / 8; ++i) code_texts_[row][i] = internal::LoadLane(text + 8 * i);
  code_lengths_[row] = static_cast<uint8_t>(n);
  // A code's text fits the first lane.
  if (length > internal::kShortWordLength) return;
  pos = ShortPosition({{key.lanes[0], key.lanes[1]}});
  while (short_index_[pos] != 0) pos = (pos + 1) & (kIndexSize - 1);
  static_assert(kShortRowSize == sizeof(ShortRow));
  assert(n <= kCodeLengthMask);
  short_index_[pos] = static_cast<uint16_t>(row * kShortRowSize | n);
  ShortRow& short_row = short_rows_[row];
  short_row.word[0] = key.lanes[0];
  short_row.word[1] = key.lanes[1];
  short_row.patch = key.lanes[0] ^ code_texts_[row][0];
}

void ChooseDictionary(const WordTable& table, Dictionary* dictionary) {
  // The words counted at least twice, in slot order, and the first of them
  // in the order of falling count, equal counts in slot order. A partial
  // sort, rather than one walk over every slot for each entry: 0.14 ms of the
  // 3 ms that samples/text.asm takes.
  dictionary->Seed(table.seed());
  struct Candidate {
    int64_t count;
    size_t slot;
  };
  Candidate candidates[kWordSlots];
  size_t found = 0;
  for (size_t slot = 0; slot < table.size(); ++slot) {
    int64_t count = table.count(slot);
    if (count > 1) candidates[found++] = {count, slot};
  }
  size_t chosen = std::min(found, kMaxDictionarySize);
  std::partial_sort(candidates, candidates + chosen, candidates + found,
                    [](const Candidate& a, const Candidate& b) {
                      return a.count != b.count ? a.count > b.count : a.slot < b.slot;
                    });
  for (size_t k = 0; k < chosen; ++k) {
    size_t slot = candidates[k].slot;
    dictionary->Add(table.word(slot), table.length(slot), candidates[k].count);
  }
}

}  // namespace wordsquash
