// The string rules that both passes of wordsquash share, and a scanner that
// follows them a byte at a time, as they are written: the statement of the
// rules in code, and the oracle that the tests hold the chunk scanners to
// (chunk_scanner.h, scanner.h), which the passes take instead.
//
// A text line is what one line read of the source gives: at most
// kMaxLineLength bytes, the last of them the line end when the whole line
// fits; a longer line arrives as several text lines. The text of a line ends
// at its first zero byte. Every text line starts outside a string.
//
// Inside a string, a word runs up to the closing quote, a delimiter or a
// joiner. The joiner is dropped; the character after it is never taken for a
// quote or a joiner. Outside a string nothing but the quote means anything.
// Characters of a string that is still open when its line ends form no word:
// they are handed over as the line's pending tail.
#ifndef WORDSQUASH_STRING_RULES_H_
#define WORDSQUASH_STRING_RULES_H_

#include <cstddef>
#include <cstdint>

namespace wordsquash {

// Longest text line: one line read of a 160-byte line buffer.
inline constexpr size_t kMaxLineLength = 159;

inline constexpr uint8_t kQuote = '"';
inline constexpr uint8_t kJoiner = '+';
inline constexpr uint8_t kLineEnd = '\n';

// The eight characters that end a word inside a string.
inline constexpr char kDelimiters[] = {',', '\'', '.', ' ', '?', '-', '!', ':'};

// What a byte means inside a string.
enum CharClass : uint8_t { kWordChar = 0, kDelimiter = 1, kQuoteChar = 2, kJoinerChar = 3 };

// The class of every byte: the eight delimiters , ' . space ? - ! : the quote
// and the joiner; all other bytes (tab, line end, carriage return, digits,
// bytes 80 to FF hex) are word characters.
struct CharClassTable {
  CharClass of[256] = {};
  constexpr CharClassTable() {
    for (char c : kDelimiters) of[static_cast<uint8_t>(c)] = kDelimiter;
    of[kQuote] = kQuoteChar;
    of[kJoiner] = kJoinerChar;
  }
};
inline constexpr CharClassTable kCharClass;

// What a scanner tells its action, in source order, for text[start, size):
//   Gap(p, n)      n >= 0 bytes that stand as they are: text outside any
//                  string, the quotes, the delimiters between words; with
//                  p[0, n + 32) readable;
//   Word(p, n)     a finished word of n >= 1 bytes, in the source's case;
//   Pending(p, n)  n >= 1 bytes of a string still open at the end of the
//                  text, after its last word end.
// Joiners inside strings are reported by nothing; a gap may be cut in two
// anywhere. Every scanner returns true when the text ends inside a string.

// Scans text[start, size) by the string rules, starting outside a string, a
// byte at a time. text[size, size + 32) must be readable, for the gaps.
template <class Action>
bool ScanTextPlain(const uint8_t* text, size_t size, size_t start, Action& action) {
  constexpr size_t kNoWord = SIZE_MAX;
  bool inside = false;
  size_t gap = start;               // the first byte not yet handed over
  size_t word = kNoWord;            // where the word being read starts
  auto end_word = [&](size_t at) {  // a word end in front of text[at]
    if (word == kNoWord) return;    // an empty word buffer: nothing happens
    action.Gap(text + gap, word - gap);
    action.Word(text + word, at - word);
    gap = at;
    word = kNoWord;
  };
  for (size_t i = start; i < size; ++i) {
    uint8_t c = text[i];
    // 1. The quote flips the string state; a closing one ends the word.
    if (c == kQuote) {
      if (inside) end_word(i);
      inside = !inside;
      continue;
    }
    // 2. Outside a string nothing else means anything.
    if (!inside) continue;
    // 3.1. The joiner ends the word and is dropped; the character after it
    // is tested as a delimiter or stored, never taken for a quote or a
    // joiner. At the end of the text there is none.
    if (c == kJoiner) {
      end_word(i);
      action.Gap(text + gap, i - gap);
      gap = i + 1;
      if (++i == size) break;
      c = text[i];
      if (kCharClass.of[c] != kDelimiter) {
        word = i;
        continue;
      }
    }
    // 3.2. A delimiter ends the word, and stands as it is.
    if (kCharClass.of[c] == kDelimiter) {
      end_word(i);
      continue;
    }
    // 3.3. Any other byte is stored in the word.
    if (word == kNoWord) word = i;
  }
  // The characters after the last word end of a string still open.
  if (inside && word != kNoWord) {
    action.Gap(text + gap, word - gap);
    action.Pending(text + word, size - word);
  } else {
    action.Gap(text + gap, size - gap);
  }
  return inside;
}

}  // namespace wordsquash

#endif  // WORDSQUASH_STRING_RULES_H_
