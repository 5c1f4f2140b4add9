// The scanning rules that both passes of wordsquash share: how the source is
// cut into text lines, and how the text of a line is cut into the words that
// stand inside double-quoted strings.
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
#ifndef WORDSQUASH_SCANNER_H_
#define WORDSQUASH_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_io.h"

namespace wordsquash {

// Longest text line: one line read of a 160-byte line buffer.
inline constexpr size_t kMaxLineLength = 159;

inline constexpr uint8_t kQuote = '"';
inline constexpr uint8_t kJoiner = '+';
inline constexpr uint8_t kLineEnd = '\n';

// What a byte means inside a string.
enum CharClass : uint8_t { kWordChar = 0, kDelimiter = 1, kQuoteChar = 2, kJoinerChar = 3 };

// The class of every byte: the eight delimiters , ' . space ? - ! : the quote
// and the joiner; all other bytes (tab, line end, carriage return, digits,
// bytes 80 to FF hex) are word characters.
struct CharClassTable {
  CharClass of[256] = {};
  constexpr CharClassTable() {
    for (char c : {',', '\'', '.', ' ', '?', '-', '!', ':'})
      of[static_cast<uint8_t>(c)] = kDelimiter;
    of[kQuote] = kQuoteChar;
    of[kJoiner] = kJoinerChar;
  }
};
inline constexpr CharClassTable kCharClass;

// Cuts a source into text lines. A line that the current window of the source
// holds whole is handed out in place; one that straddles two windows is
// gathered in line_.
class TextLines {
 public:
  explicit TextLines(platform::Reader& reader) : reader_(reader) {}

  // The text of the next text line: [*text, *text + *size), valid until the
  // next call. False when no line is left (end of the source, or a read error:
  // see Reader::failed()).
  bool Next(const uint8_t** text, size_t* size);

 private:
  platform::Reader& reader_;
  uint8_t line_[kMaxLineLength];
};

// Scans text[start, size) by the string rules, starting outside a string, and
// tells `action` what it meets, in source order:
//   Outside(p, n)   n >= 1 bytes outside any string (not the quotes);
//   Quote()         a quote that opens or closes a string;
//   Word(p, n)      a finished word of n >= 1 bytes, in the source's case;
//   Delimiter(c)    a delimiter inside a string, after the word it ends;
//   Pending(p, n)   n >= 1 bytes of a string still open at the end of the text.
// Joiners inside strings are reported by nothing.
template <class Action>
inline void ScanText(const uint8_t* text, size_t size, size_t start, Action& action) {
  size_t i = start;
  while (i < size) {
    // Outside a string only the quote matters.
    const void* quote = std::memchr(text + i, kQuote, size - i);
    size_t open = quote ? static_cast<size_t>(static_cast<const uint8_t*>(quote) - text) : size;
    if (open > i) action.Outside(text + i, open - i);
    if (!quote) return;
    action.Quote();
    i = open + 1;
    size_t word = i;  // the word buffer holds text[word, i)
    for (;;) {
      while (i < size && kCharClass.of[text[i]] == kWordChar) ++i;
      if (i == size) {
        if (i > word) action.Pending(text + word, i - word);
        return;
      }
      uint8_t c = text[i];
      if (i > word) action.Word(text + word, i - word);
      if (c == kQuote) {
        action.Quote();
        ++i;
        break;
      }
      if (c == kJoiner) {
        // The character after a joiner is a delimiter or starts the next word.
        if (++i == size) return;
        c = text[i];
        if (kCharClass.of[c] == kDelimiter) {
          action.Delimiter(c);
          word = ++i;
        } else {
          word = i++;
        }
        continue;
      }
      action.Delimiter(c);
      word = ++i;
    }
  }
}

}  // namespace wordsquash

#endif  // WORDSQUASH_SCANNER_H_
