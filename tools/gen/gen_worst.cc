// gen_worst <bytes> crowded|long: an assembler source of labelled dc.b lines,
// at most <bytes> long, made to be as slow as can be for wordsquash.
//
//   crowded  4096 different words that all take the same first position in
//            the word index under the fixed hash keys of the tests, in turn.
//            Against keys drawn when the program starts they are ordinary.
//   long     words of 31 letters, the longest stored: half of them from 4096
//            that fill the word table, half never seen before, which find
//            the table full.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "splitmix.h"
#include "word_table.h"

namespace {

gen::SplitMix64 rng(0x452821E638D01377u);

std::string RandomWord(size_t length) {
  std::string word(length, 'a');
  for (char& c : word) c = static_cast<char>('a' + rng.Next() % 26);
  return word;
}

// Words of eight letters whose first probe is at index position 0.
std::vector<std::string> CrowdedWords() {
  std::vector<std::string> words;
  while (words.size() < wordsquash::kWordSlots) {
    std::string word = RandomWord(8);
    wordsquash::WordKey key;
    wordsquash::MakeKey(reinterpret_cast<const uint8_t*>(word.data()), word.size(), &key);
    uint32_t hash = wordsquash::internal::Hash(key, wordsquash::kFixedSeed);
    if (hash >> (32 - wordsquash::WordTable::kIndexBits) == 0) words.push_back(word);
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[2], "crowded") != 0 && std::strcmp(argv[2], "long") != 0)) {
    std::fprintf(stderr, "usage: gen_worst <bytes> crowded|long\n");
    return 1;
  }
  const size_t limit = static_cast<size_t>(std::strtoull(argv[1], nullptr, 10));
  const bool crowded = std::strcmp(argv[2], "crowded") == 0;
  std::vector<std::string> words;
  if (crowded) {
    words = CrowdedWords();
  } else {
    for (size_t i = 0; i < wordsquash::kWordSlots; ++i) words.push_back(RandomWord(31));
  }
  size_t written = 0;
  size_t next = 0;
  for (size_t label = 0;; ++label) {
    char head[32];
    std::snprintf(head, sizeof head, "w%zu: dc.b \"", label);
    std::string line = head;
    for (int k = 0; k < 4; ++k) {
      if (k > 0) line += ' ';
      if (crowded) {
        line += words[next++ % words.size()];
      } else if (rng.Next() % 2 == 0) {
        line += words[static_cast<size_t>(rng.Next() % words.size())];
      } else {
        line += RandomWord(31);
      }
    }
    line += "\",0\n";
    if (written + line.size() > limit) break;
    std::fwrite(line.data(), 1, line.size(), stdout);
    written += line.size();
  }
  return 0;
}
