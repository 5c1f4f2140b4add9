#include "wordsquash/word_table.h"

#include <cstring>

namespace wordsquash {

bool WordTable::Insert(const WordKey& key, size_t pos) {
  if (used_ == kWordSlots) return false;
  std::memcpy(words_[used_], key.lanes, kKeySize);
  lengths_[used_] = static_cast<uint8_t>(key.length);
  hashes_[used_] = key.hash;
  counts_[used_] = 1;
  index_[pos] = static_cast<uint16_t>(++used_);
  return true;
}

void Dictionary::Add(const uint8_t* word, size_t length, int64_t count) {
  WordKey key;
  if (size_ == kMaxDictionarySize || !MakeKey(word, length, &key)) return;
  size_t pos = key.hash & (kIndexSize - 1);
  while (index_[pos] != 0) pos = (pos + 1) & (kIndexSize - 1);
  std::memcpy(words_[size_], key.lanes, kKeySize);
  lengths_[size_] = static_cast<uint8_t>(length);
  counts_[size_] = count;
  index_[pos] = static_cast<uint8_t>(++size_);
}

void ChooseDictionary(const WordTable& table, Dictionary* dictionary) {
  // Repeated search for the largest count: at most 160 walks over 4096 slots,
  // and a later slot wins only with a strictly larger count, so equal counts
  // keep the order of first occurrence.
  bool taken[kWordSlots] = {};
  while (dictionary->size() < kMaxDictionarySize) {
    size_t best = kWordSlots;
    int64_t best_count = 1;
    for (size_t slot = 0; slot < table.size(); ++slot) {
      if (!taken[slot] && table.count(slot) > best_count) {
        best = slot;
        best_count = table.count(slot);
      }
    }
    if (best == kWordSlots) return;
    taken[best] = true;
    dictionary->Add(table.word(best), table.length(best), best_count);
  }
}

}  // namespace wordsquash
