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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_io.h"
#include "platform/simd.h"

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

// Bytes after the end of every text line that may be read, though they are
// not part of it: the scan and the word keys read whole blocks.
inline constexpr size_t kScanSlack = 64;

// Cuts a source into text lines. A line that the current window of the source
// holds whole, with kScanSlack bytes after it, is handed out in place; any
// other is gathered in line_.
class TextLines {
 public:
  explicit TextLines(platform::Reader& reader) : reader_(reader) {}

  // The text of the next text line: [*text, *text + *size), valid until the
  // next call, with kScanSlack readable bytes after it. False when no line is
  // left (end of the source, or a read error: see Reader::failed()).
  bool Next(const uint8_t** text, size_t* size);

  // Of the text line that Next() gave last: whether a zero byte ended its
  // text early, and whether it ends its source line (it holds the line end).
  bool cut_by_zero() const { return cut_by_zero_; }
  bool ends_line() const { return ends_line_; }
  // Bytes of the source taken into text lines so far.
  int64_t bytes() const { return bytes_; }

 private:
  // Notes what the line [text, text + n) just taken holds, and sets *size to
  // the length of its text.
  void Measure(const uint8_t* text, size_t n, size_t* size);

  platform::Reader& reader_;
  bool cut_by_zero_ = false;
  bool ends_line_ = false;
  int64_t bytes_ = 0;
  uint8_t line_[kMaxLineLength + kScanSlack] = {};
};

// Bit k is set when p[k] is a delimiter, a quote or a joiner, for k < 64;
// a byte at a time. The portable path, and the oracle of the fast one.
inline uint64_t SpecialMaskPlain(const uint8_t* p) {
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; ++k) mask |= uint64_t{kCharClass.of[p[k]] != kWordChar} << k;
  return mask;
}

// The same, sixteen bytes at a time where the processor has SSE2.
inline uint64_t SpecialMask(const uint8_t* p) {
#if PLATFORM_HAS_SSE2
  uint64_t mask = 0;
  for (int block = 0; block < 4; ++block) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
    __m128i hit = _mm_setzero_si128();
    for (char c : kDelimiters) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    for (uint8_t c : {kQuote, kJoiner}) {
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))));
    }
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << (16 * block);
  }
  return mask;
#else
  return SpecialMaskPlain(p);
#endif
}

// Scans text[start, size) by the string rules, starting outside a string, and
// tells `action` what it meets, in source order:
//   Outside(p, n)   n >= 1 bytes outside any string (not the quotes);
//   Quote()         a quote that opens or closes a string;
//   Word(p, n)      a finished word of n >= 1 bytes, in the source's case;
//   Delimiter(c)    a delimiter inside a string, after the word it ends;
//   Pending(p, n)   n >= 1 bytes of a string still open at the end of the text.
// Joiners inside strings are reported by nothing. text[size, size +
// kScanSlack) must be readable. Returns true when the text ends inside a
// string.
template <class Action>
inline bool ScanText(const uint8_t* text, size_t size, size_t start, Action& action) {
  size_t i = start;
  while (i < size) {
    // Outside a string only the quote matters.
    const void* quote = std::memchr(text + i, kQuote, size - i);
    size_t open = quote ? static_cast<size_t>(static_cast<const uint8_t*>(quote) - text) : size;
    if (open > i) action.Outside(text + i, open - i);
    if (!quote) return false;
    action.Quote();
    i = open + 1;
    size_t word = i;  // the word buffer holds text[word, pos)
    // Inside a string the word characters are skipped a block of 64 at a
    // time: `mask` has a bit for each special byte of the block at `base` not
    // yet dealt with, and `next` is where the next block starts.
    size_t next = i;
    size_t base = i;
    uint64_t mask = 0;
    for (;;) {
      while (mask == 0) {
        if (next >= size) {
          if (size > word) action.Pending(text + word, size - word);
          return true;
        }
        base = next;
        mask = SpecialMask(text + base);
        if (size - base < 64) mask &= (uint64_t{1} << (size - base)) - 1;
        next = base + 64;
      }
      size_t pos = base + static_cast<size_t>(std::countr_zero(mask));
      mask &= mask - 1;
      uint8_t c = text[pos];
      if (pos > word) action.Word(text + word, pos - word);
      if (kCharClass.of[c] == kDelimiter) {
        action.Delimiter(c);
        word = pos + 1;
        continue;
      }
      if (c == kQuote) {
        action.Quote();
        i = pos + 1;
        break;
      }
      // A joiner: the character after it is a delimiter or starts the next
      // word, never a quote or a joiner.
      if (pos + 1 == size) return true;
      c = text[pos + 1];
      if (kCharClass.of[c] == kDelimiter) {
        action.Delimiter(c);
        word = pos + 2;
      } else {
        word = pos + 1;
      }
      // Look on from the character after the joiner's follower.
      next = pos + 2;
      mask = 0;
    }
  }
  return false;
}

}  // namespace wordsquash

#endif  // WORDSQUASH_SCANNER_H_
