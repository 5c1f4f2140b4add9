#include "wordsquash/word_table.h"

#include <cstring>

namespace wordsquash {
namespace {

uint64_t Load(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool SameKey(const uint8_t* a, const uint8_t* b) {
  return ((Load(a) ^ Load(b)) | (Load(a + 8) ^ Load(b + 8)) | (Load(a + 16) ^ Load(b + 16)) |
          (Load(a + 24) ^ Load(b + 24))) == 0;
}

}  // namespace

bool MakeKey(const uint8_t* word, size_t size, WordKey* key) {
  if (size < kMinWordLength || size > kMaxWordLength) return false;
  std::memset(key->bytes, 0, kKeySize);
  for (size_t i = 0; i < size; ++i) key->bytes[i] = Fold(word[i]);
  key->length = size;
  // Multiply-xor over the four 64-bit lanes; the high bits mix best.
  uint64_t h = Load(key->bytes) * 0x9E3779B97F4A7C15u;
  h = (h ^ Load(key->bytes + 8)) * 0xC2B2AE3D27D4EB4Fu;
  h = (h ^ Load(key->bytes + 16)) * 0x165667B19E3779F9u;
  h = (h ^ Load(key->bytes + 24)) * 0x9E3779B97F4A7C15u;
  key->hash = static_cast<uint32_t>(h >> 32);
  return true;
}

bool WordTable::Count(const WordKey& key) {
  size_t pos = key.hash & (kIndexSize - 1);
  for (;; pos = (pos + 1) & (kIndexSize - 1)) {
    size_t entry = index_[pos];
    if (entry == 0) break;
    size_t slot = entry - 1;
    if (hashes_[slot] == key.hash && SameKey(words_[slot], key.bytes)) {
      ++counts_[slot];
      return true;
    }
  }
  if (used_ == kWordSlots) return false;
  std::memcpy(words_[used_], key.bytes, kKeySize);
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
  std::memcpy(words_[size_], key.bytes, kKeySize);
  lengths_[size_] = static_cast<uint8_t>(length);
  counts_[size_] = count;
  index_[pos] = static_cast<uint8_t>(++size_);
}

int Dictionary::Find(const WordKey& key) const {
  for (size_t pos = key.hash & (kIndexSize - 1);; pos = (pos + 1) & (kIndexSize - 1)) {
    size_t entry = index_[pos];
    if (entry == 0) return -1;
    if (SameKey(words_[entry - 1], key.bytes)) return static_cast<int>(entry - 1);
  }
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
