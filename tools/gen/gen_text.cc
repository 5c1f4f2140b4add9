// gen_text <bytes> [seed]: a deterministic assembler source of English-like
// text on standard output, at most <bytes> long, in whole lines.
//
// Most lines are labelled `dc.b` lines with one string; some are strings
// without a label, and some are comments. There are no instructions: their
// bytes would be taken for word codes when the assembled text is checked. The words come from a
// vocabulary of kVocabulary words, common English words first and made-up
// words of English syllables after them, drawn with a Zipf-like frequency
// (rank r with weight 1/r), so that a few words are very frequent and most
// are rare, as in real text. Strings hold no digits, so that in the rewritten
// source every number between quotes is a word code.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "splitmix.h"

namespace {

constexpr size_t kVocabulary = 3000;
constexpr size_t kMaxStringLength = 90;

gen::SplitMix64 rng(0x243F6A8885A308D3u);

uint64_t Next() { return rng.Next(); }

size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

const char* const kCommon[] = {
    "the",     "you",     "a",       "is",     "to",    "of",     "and",    "in",      "it",
    "door",    "are",     "there",   "room",   "on",    "with",   "can",    "see",     "north",
    "south",   "east",    "west",    "dark",   "cave",  "here",   "not",    "an",      "old",
    "lamp",    "key",     "box",     "what",   "do",    "want",   "go",     "take",    "open",
    "closed",  "small",   "large",   "stone",  "wall",  "floor",  "light",  "long",    "narrow",
    "passage", "hall",    "water",   "gold",   "sword", "that",   "this",   "from",    "up",
    "down",    "nothing", "happens", "I",      "don't", "know",   "how",    "your",    "hands",
    "empty",   "carry",   "too",     "much",   "way",   "path",   "forest", "tree",    "river",
    "bridge",  "tower",   "stairs",  "lead",   "into",  "out",    "back",   "again",   "it's",
    "you're",  "can't",   "which",   "one",    "have",  "has",    "been",   "will",    "would",
    "look",    "around",  "around",  "inside", "under", "over",   "behind", "through", "near",
    "far",     "quiet",   "loud",    "cold",   "warm",  "wooden", "iron",   "silver",  "broken",
    "ancient", "strange", "voice",   "says",   "hear",  "sound",  "smell",  "shadow",  "figure",
    "moves",   "stands",  "waits"};
constexpr size_t kCommonCount = sizeof kCommon / sizeof kCommon[0];

const char* const kOnsets[] = {"b",  "br", "c",  "ch", "cl", "d",  "dr", "f", "fl", "g",
                               "gr", "h",  "j",  "k",  "l",  "m",  "n",  "p", "pl", "r",
                               "s",  "sh", "sl", "st", "t",  "th", "tr", "v", "w",  "wh"};
const char* const kVowels[] = {"a", "e", "i", "o", "u", "ea", "ai", "ou", "oo", "ie"};
const char* const kEnds[] = {".", ".", ".", "?", "!"};
const char* const kCodas[] = {"", "", "n", "r", "t", "st", "nd", "ck", "ll", "m", "s", "ng"};

std::string words[kVocabulary];
double cumulative[kVocabulary];

template <size_t N>
const char* Pick(const char* const (&list)[N]) {
  return list[Below(N)];
}

void BuildVocabulary() {
  for (size_t r = 0; r < kVocabulary; ++r) {
    if (r < kCommonCount) {
      words[r] = kCommon[r];
    } else {
      // Made-up words of one to three syllables; a repeat is harmless.
      std::string w;
      size_t syllables = 1 + Below(3);
      for (size_t s = 0; s < syllables; ++s) w += std::string(Pick(kOnsets)) + Pick(kVowels);
      words[r] = w + Pick(kCodas);
    }
    cumulative[r] = (r ? cumulative[r - 1] : 0.0) + 1.0 / static_cast<double>(r + 1);
  }
}

const std::string& ZipfWord() {
  double u = static_cast<double>(Next() >> 11) / 9007199254740992.0 * cumulative[kVocabulary - 1];
  size_t lo = 0;
  size_t hi = kVocabulary - 1;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (cumulative[mid] < u) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return words[lo];
}

// One or more sentences of English-like text, at most kMaxStringLength bytes.
std::string Text() {
  std::string text;
  for (;;) {
    std::string sentence;
    size_t length = 3 + Below(10);
    for (size_t i = 0; i < length; ++i) {
      std::string w = ZipfWord();
      if (i == 0 && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
      if (i > 0) {
        uint64_t r = Below(100);
        // Mostly blanks; commas, hyphenated pairs and the joiner now and then.
        sentence += r < 8 ? ", " : r < 11 ? "-" : r < 13 ? "+" : " ";
      }
      sentence += w;
    }
    sentence += Pick(kEnds);
    if (text.size() + 1 + sentence.size() > kMaxStringLength) return text.empty() ? "Hmm." : text;
    text += text.empty() ? sentence : " " + sentence;
    if (Below(3) == 0) return text;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: gen_text <bytes> [seed]\n", stderr);
    return 1;
  }
  unsigned long long budget = std::strtoull(argv[1], nullptr, 10);
  if (argc > 2) rng.Seed(argv[2]);
  BuildVocabulary();
  unsigned long long written = 0;
  size_t label = 0;
  for (;;) {
    std::string line;
    uint64_t kind = Below(100);
    if (kind < 72) {
      line = "msg" + std::to_string(label++) + ": dc.b \"" + Text() + "\",0\n";
    } else if (kind < 88) {
      line = "        dc.b \"" + Text() + "\",0\n";
    } else if (kind < 97) {
      line = "; " + Text() + "\n";
    } else {
      line = "\n";
    }
    if (written + line.size() > budget) break;
    std::fwrite(line.data(), 1, line.size(), stdout);
    written += line.size();
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
