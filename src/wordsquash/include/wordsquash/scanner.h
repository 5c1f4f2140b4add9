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

#include <algorithm>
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

#if PLATFORM_HAS_SSE2
// The bytes of `v` from `low` to `high`, as an unsigned range.
inline __m128i InRange(__m128i v, uint8_t low, uint8_t high) {
  __m128i span = _mm_set1_epi8(static_cast<char>(high - low));
  __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
  return _mm_cmpeq_epi8(_mm_max_epu8(offset, span), span);
}
#endif

// The offset of the first byte `c` in p[0, size), or size when there is none.
// The portable path, and the oracle of the fast one.
inline size_t FindBytePlain(const uint8_t* p, size_t size, uint8_t c) {
  const void* hit = std::memchr(p, c, size);
  return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - p) : size;
}

// The same, sixteen bytes at a time where the processor has SSE2.
// Reads whole blocks of sixteen: p[0, size + 15) must be readable. Faster
// than a library search on the short spans of a text line.
inline size_t FindByte(const uint8_t* p, size_t size, uint8_t c) {
#if PLATFORM_HAS_SSE2
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
  for (size_t i = 0; i < size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)));
    if (hits != 0) {
      size_t at = i + static_cast<size_t>(std::countr_zero(hits));
      return at < size ? at : size;
    }
  }
  return size;
#else
  return FindBytePlain(p, size, c);
#endif
}

// Bytes after a window's first kMaxLineLength that FindLineEnd() may read.
inline constexpr size_t kLineEndSlack = 31;

// The offset of the first line end in p[0, kMaxLineLength) when no zero
// byte stands in front of it, else kMaxLineLength. The portable path, and the
// oracle of the fast one.
inline size_t FindLineEndPlain(const uint8_t* p) {
  size_t n = FindBytePlain(p, kMaxLineLength, kLineEnd);
  return FindBytePlain(p, n, 0) == n ? n : kMaxLineLength;
}

// The same, thirty-two bytes a round where the processor has SSE2, the line
// end and the zero byte in one mask. p[0, kMaxLineLength + kLineEndSlack)
// must be readable.
inline size_t FindLineEnd(const uint8_t* p) {
#if PLATFORM_HAS_SSE2
  const __m128i line_end = _mm_set1_epi8(kLineEnd);
  const __m128i zero = _mm_setzero_si128();
  for (size_t i = 0; i < kMaxLineLength; i += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
    __m128i hit_a = _mm_or_si128(_mm_cmpeq_epi8(a, line_end), _mm_cmpeq_epi8(a, zero));
    __m128i hit_b = _mm_or_si128(_mm_cmpeq_epi8(b, line_end), _mm_cmpeq_epi8(b, zero));
    uint32_t hits = static_cast<uint32_t>(_mm_movemask_epi8(hit_a)) |
                    static_cast<uint32_t>(_mm_movemask_epi8(hit_b)) << 16;
    if (hits != 0) {
      size_t at = i + static_cast<size_t>(std::countr_zero(hits));
      // A zero byte in front of the line end is left to the slow path.
      return at < kMaxLineLength && p[at] == kLineEnd ? at : kMaxLineLength;
    }
  }
  return kMaxLineLength;
#else
  return FindLineEndPlain(p);
#endif
}

// The classes of the bytes of one block p[0, 64) that the string rules look
// at, bit k for p[k].
struct BlockClasses {
  uint64_t separators;  // the bytes that end a word: delimiters, quotes, joiners
  uint64_t quotes;
  uint64_t joiners;
  uint64_t colons;
  uint64_t line_ends;  // line ends and zero bytes: the bytes that end a line's text
};

// A byte at a time: the portable path, and the oracle of the fast one.
inline BlockClasses ClassifyBlockPlain(const uint8_t* p) {
  BlockClasses classes = {0, 0, 0, 0, 0};
  for (unsigned k = 0; k < 64; ++k) {
    classes.separators |= uint64_t{kCharClass.of[p[k]] != kWordChar} << k;
    classes.quotes |= uint64_t{p[k] == kQuote} << k;
    classes.joiners |= uint64_t{p[k] == kJoiner} << k;
    classes.colons |= uint64_t{p[k] == ':'} << k;
    classes.line_ends |= uint64_t{p[k] == kLineEnd || p[k] == 0} << k;
  }
  return classes;
}

// The instruction sets that the classes of a block are found with.
enum class Isa { kSse2, kAvx2 };

// The same, sixteen bytes at a time where the processor has SSE2. The ten
// separators form five runs: 20-22 (blank ! "), 27 ('), 2B-2E (+ , - .), 3A (:)
// and 3F (?).
template <Isa kIsa = Isa::kSse2>
inline BlockClasses ClassifyBlock(const uint8_t* p) {
#if PLATFORM_HAS_SSE2
  BlockClasses classes = {0, 0, 0, 0, 0};
  for (int block = 0; block < 4; ++block) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
    __m128i quotes = _mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote));
    __m128i joiners = _mm_cmpeq_epi8(v, _mm_set1_epi8(kJoiner));
    __m128i colons = _mm_cmpeq_epi8(v, _mm_set1_epi8(':'));
    __m128i line_ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kLineEnd)),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    __m128i hit = _mm_or_si128(InRange(v, 0x20, 0x22), InRange(v, 0x2B, 0x2E));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x27)));
    hit = _mm_or_si128(hit, _mm_or_si128(colons, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x3F))));
    int shift = 16 * block;
    classes.separators |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << shift;
    classes.quotes |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(quotes))} << shift;
    classes.joiners |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(joiners))} << shift;
    classes.colons |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(colons))} << shift;
    classes.line_ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(line_ends))} << shift;
  }
  return classes;
#else
  return ClassifyBlockPlain(p);
#endif
}

#if PLATFORM_HAS_AVX2
// The bytes of `v` from `low` to `high`, as an unsigned range.
PLATFORM_TARGET_AVX2 inline __m256i InRange(__m256i v, uint8_t low, uint8_t high) {
  __m256i span = _mm256_set1_epi8(static_cast<char>(high - low));
  __m256i offset = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(low)));
  return _mm256_cmpeq_epi8(_mm256_max_epu8(offset, span), span);
}

// Bit k is bit 7 of byte k of `mask`.
PLATFORM_TARGET_AVX2 inline uint64_t MaskBits(__m256i mask) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(mask))};
}

// ClassifyBlock() thirty-two bytes at a time, on a processor with AVX2
// (platform::HasAvx2()). Each byte is looked up by its low and by its high
// four bits in two tables of class bits, and the two results are ANDed: a bit
// stays where both halves of the byte allow it. The separators take two bits,
// one for those from 20 to 2F hex and one for 3A and 3F, so that a byte from
// 30 to 3F with a low half of a separator from 20 to 2F gets neither.
template <>
PLATFORM_TARGET_AVX2 inline BlockClasses ClassifyBlock<Isa::kAvx2>(const uint8_t* p) {
  constexpr char kHighSeparator = static_cast<char>(0x80);  // 3A, 3F
  constexpr char kLowSeparator = 0x40;                      // 20-22, 27, 2B-2E
  constexpr char kLineEndBit = 0x20;                        // 0A and the zero byte
  constexpr char kQuoteBit = 0x10;
  constexpr char kJoinerBit = 0x08;
  constexpr char kColonBit = 0x04;
  // By the low four bits, 0 to F.
  const __m256i by_low = _mm256_broadcastsi128_si256(_mm_setr_epi8(
      kLowSeparator | kLineEndBit, kLowSeparator, kLowSeparator | kQuoteBit, 0, 0, 0, 0,
      kLowSeparator, 0, 0, static_cast<char>(kHighSeparator | kColonBit | kLineEndBit),
      kLowSeparator | kJoinerBit, kLowSeparator, kLowSeparator, kLowSeparator, kHighSeparator));
  // By the high four bits: 0x, 2x and 3x; bytes from 40 hex up have no class.
  const __m256i by_high = _mm256_broadcastsi128_si256(_mm_setr_epi8(
      kLineEndBit, 0, kLowSeparator | kQuoteBit | kJoinerBit,
      static_cast<char>(kHighSeparator | kColonBit), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  const __m256i low_half = _mm256_set1_epi8(0x0F);
  BlockClasses classes = {0, 0, 0, 0, 0};
  for (int half = 0; half < 2; ++half) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
    __m256i bits = _mm256_and_si256(
        _mm256_shuffle_epi8(by_low, _mm256_and_si256(v, low_half)),
        _mm256_shuffle_epi8(by_high, _mm256_and_si256(_mm256_srli_epi16(v, 4), low_half)));
    // Each class moved to bit 7 of its byte, which is what a mask takes. A
    // shift of 16-bit lanes moves no bit of one byte into bit 7 of the other.
    // Either separator bit, with 40 hex added, carries into bit 7.
    int shift = 32 * half;
    classes.separators |= MaskBits(_mm256_add_epi8(bits, _mm256_set1_epi8(kLowSeparator))) << shift;
    classes.line_ends |= MaskBits(_mm256_slli_epi16(bits, 2)) << shift;
    classes.quotes |= MaskBits(_mm256_slli_epi16(bits, 3)) << shift;
    classes.joiners |= MaskBits(_mm256_slli_epi16(bits, 4)) << shift;
    classes.colons |= MaskBits(_mm256_slli_epi16(bits, 5)) << shift;
  }
  return classes;
}
#endif

// The first set bit of the two-block mask (low, high), or 128 when none is.
inline size_t FirstBit(uint64_t low, uint64_t high) {
  return low != 0 ? static_cast<size_t>(std::countr_zero(low))
                  : 64 + static_cast<size_t>(std::countr_zero(high));
}

// Lines shorter than this, as nearly all lines are, have their byte classes
// found as they are cut: two blocks from the line's start.
inline constexpr size_t kClassifiedLength = 128;

// Whole text lines in a row, as TextLines::NextRun() hands them out: each
// ends with a line end, holds no zero byte and is at most kMaxLineLength
// bytes long, so that each is one source line and one text line. The byte
// classes of their blocks are known.
inline constexpr size_t kRunBlocks = 64;
// Blocks of 64 bytes that a text line touches at most, wherever it starts: a
// line of kMaxLineLength bytes whose first byte is the last of a block.
inline constexpr size_t kLineSpan = (63 + kMaxLineLength + 63) / 64;
struct LineRun {
  const uint8_t* text = nullptr;
  size_t size = 0;  // of all the lines, kScanSlack readable bytes after them
  int64_t lines = 0;
  BlockClasses classes[kRunBlocks];
  // When the statistics pass asks: the labelled lines, and their bytes, a bit
  // a byte.
  int64_t labels = 0;
  uint64_t labelled[kRunBlocks + kLineSpan - 1];  // with room for SetLineBits()

  // The blocks that hold the lines.
  size_t blocks() const { return (size + 63) / 64; }
};

// Cuts a source into text lines. A line that the current window of the source
// holds whole, with kScanSlack bytes after it, is handed out in place; any
// other is gathered in line_.
class TextLines {
 public:
  explicit TextLines(platform::Reader& reader) : reader_(reader) {}

  // The text of the next text line: [*text, *text + *size), valid until the
  // next call, with kScanSlack readable bytes after it. False when no line is
  // left (end of the source, or a read error: see Reader::failed()).
  template <Isa kIsa = Isa::kSse2>
  bool Next(const uint8_t** text, size_t* size) {
    const uint8_t* start = reader_.pos();
    size_t available = static_cast<size_t>(reader_.end() - start);
    // The usual case: a short line, whole in the window with its slack. The
    // classes of its first two blocks, which hold it, are found at once, its
    // end among them.
    if (available >= kClassifiedLength + kScanSlack) [[likely]] {
      classes_[0] = ClassifyBlock<kIsa>(start);
      classes_[1] = ClassifyBlock<kIsa>(start + 64);
      size_t at = FirstBit(classes_[0].line_ends, classes_[1].line_ends);
      // A zero byte is left to the other paths.
      if (at < kClassifiedLength && start[at] == kLineEnd) [[likely]] {
        return Take(start, at + 1, true, text, size);
      }
    }
    // A longer line, or one with a zero byte, whole in the window with its
    // slack; a zero byte in front of the line end leaves it to NextPiece().
    if (available >= kMaxLineLength + kScanSlack) {
      size_t n = FindLineEnd(start);
      if (n < kMaxLineLength) return Take(start, n + 1, false, text, size);
    }
    classified_ = false;
    return NextPiece(text, size);
  }

  // The next text lines in a row, at most max_size bytes of them, when the
  // window holds one whole line or more that LineRun allows, with its slack;
  // else false, and Next() takes the next line. With kLabelled the run also
  // notes its labelled lines, and ends in front of one whose label's colon
  // follows a quote, which only Next() scans right.
  template <Isa kIsa = Isa::kSse2, bool kLabelled = false>
  bool NextRun(size_t max_size, LineRun* run);

  // Of the text line that Next() gave last: whether a zero byte ended its
  // text early, and whether it ends its source line (it holds the line end).
  bool cut_by_zero() const { return cut_by_zero_; }
  bool ends_line() const { return ends_line_; }
  // Bytes of the source taken into text lines so far.
  int64_t bytes() const { return bytes_; }
  // Whether the byte classes of that line are known, and they: its bytes
  // are text[0, 128), those beyond the line are its successor's.
  bool classified() const { return classified_; }
  const BlockClasses* classes() const { return classes_; }

 private:
  // Hands out the n bytes at `start`, a whole line in the window.
  bool Take(const uint8_t* start, size_t n, bool classified, const uint8_t** text,
            size_t* size) {
    reader_.Skip(n);
    cut_by_zero_ = false;
    ends_line_ = true;
    classified_ = classified;
    bytes_ += static_cast<int64_t>(n);
    *text = start;
    *size = n;
    return true;
  }
  // Next() for any other line: one that is cut, holds a zero byte, or is not
  // in the window whole with its slack.
  bool NextPiece(const uint8_t** text, size_t* size);
  // Notes what the line [text, text + n) just taken holds, and sets *size to
  // the length of its text.
  void Measure(const uint8_t* text, size_t n, size_t* size);

  platform::Reader& reader_;
  bool cut_by_zero_ = false;
  bool ends_line_ = false;
  bool classified_ = false;
  int64_t bytes_ = 0;
  BlockClasses classes_[2] = {};
  uint8_t line_[kMaxLineLength + kScanSlack] = {};
};

// What ScanText() tells its action, in source order, for text[start, size):
//   Gap(p, n)      n >= 0 bytes that stand as they are: text outside any
//                  string, the quotes, the delimiters between words; with
//                  p[0, n + 32) readable;
//   Word(p, n)     a finished word of n >= 1 bytes, in the source's case;
//   Pending(p, n)  n >= 1 bytes of a string still open at the end of the
//                  text.
// Joiners inside strings are reported by nothing; a gap may be cut in two
// anywhere.

// Scans text[start, size) by the string rules, starting outside a string, one
// byte class at a time: the general path, for any text. Returns true when the
// text ends inside a string.
template <class Action>
inline bool ScanAnyText(const uint8_t* text, size_t size, size_t start, Action& action) {
  size_t i = start;
  while (i < size) {
    // Outside a string only the quote matters.
    size_t open = i + FindByte(text + i, size - i, kQuote);
    action.Gap(text + i, open - i + (open < size));
    if (open == size) return false;
    // Inside the string, text[run, word) are delimiters not yet handed over
    // and text[word, ...) is the word being read. The string is read in
    // blocks of 64 bytes from `base`; only the separators that end a word,
    // and the quotes and joiners, are visited one by one: a delimiter that
    // follows another separator ends no word, so it only joins the run.
    size_t run = open + 1;
    size_t word = open + 1;
    size_t base = open + 1;
    for (;;) {
      if (base >= size) {
        action.Gap(text + run, word - run);
        if (size > word) action.Pending(text + word, size - word);
        return true;
      }
      BlockClasses classes = ClassifyBlock(text + base);
      uint64_t specials = classes.separators;
      uint64_t stops = classes.quotes | classes.joiners;
      if (size - base < 64) {
        uint64_t inside = (uint64_t{1} << (size - base)) - 1;
        specials &= inside;
        stops &= inside;
      }
      // Bit k: the byte in front of text[base + k] is a separator, or the
      // word starts there.
      uint64_t after_special = (specials << 1) | uint64_t{word == base};
      uint64_t events = (specials & ~after_special) | stops;
      bool restart = false;
      while (events != 0) {
        unsigned k = static_cast<unsigned>(std::countr_zero(events));
        events &= events - 1;
        size_t pos = base + k;
        // The word starts after the last separator in front of it.
        uint64_t before = specials & ((uint64_t{1} << k) - 1);
        if (before != 0) word = base + 64 - static_cast<size_t>(std::countl_zero(before));
        uint8_t c = text[pos];
        if (kCharClass.of[c] == kDelimiter) {
          // A word stands in front of this delimiter.
          action.Gap(text + run, word - run);
          action.Word(text + word, pos - word);
          run = pos;
          word = pos + 1;
          continue;
        }
        action.Gap(text + run, word - run);
        if (pos > word) action.Word(text + word, pos - word);
        if (c == kQuote) {
          action.Gap(text + pos, 1);
          i = pos + 1;
          break;
        }
        // A joiner: the character after it is a delimiter or starts the next
        // word, never a quote or a joiner.
        if (pos + 1 == size) return true;
        run = pos + 1;
        word = kCharClass.of[text[pos + 1]] == kDelimiter ? pos + 2 : pos + 1;
        // Read on from the character after the joiner's follower.
        base = pos + 2;
        restart = true;
        break;
      }
      if (i > open) break;  // the string was closed
      if (restart) continue;
      if (specials != 0) word = base + 64 - static_cast<size_t>(std::countl_zero(specials));
      base += 64;
    }
  }
  return false;
}

// Bit k of the result is the parity of bits 0 to k of x.
inline uint64_t PrefixParity(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// Blocks of 64 bytes that a text line spans at most.
inline constexpr size_t kLineBlocks = (kMaxLineLength + 63) / 64;

// The positions of the set bits of a mask of `count` >= 1 blocks, lowest
// first; kNone once they are all taken.
class BitCursor {
 public:
  static constexpr size_t kNone = SIZE_MAX;
  BitCursor(const uint64_t* blocks, size_t count)
      : blocks_(blocks), last_(count - 1), bits_(blocks[0]) {}
  size_t Next() {
    while (bits_ == 0) {
      if (block_ == last_) return kNone;
      bits_ = blocks_[++block_];
    }
    size_t at = 64 * block_ + static_cast<size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    return at;
  }

 private:
  const uint64_t* blocks_;
  size_t block_ = 0;
  size_t last_;
  uint64_t bits_;
};

// The length of the run of set bits of `bits` (blocks of 64, the last of them
// not all ones) that starts at bit k of block b and goes on into the blocks
// after it.
inline size_t RunLengthFrom(const uint64_t* bits, size_t b, unsigned k) {
  size_t length = 64 - k;
  for (size_t n = b + 1;; ++n, length += 64) {
    uint64_t rest = ~bits[n];
    if (rest != 0) return length + static_cast<size_t>(std::countr_zero(rest));
  }
}

// Bits [from, to) of block `b` of a mask of blocks of 64.
inline uint64_t Span(size_t from, size_t to, size_t b) {
  size_t low = 64 * b;
  size_t begin = std::clamp(from, low, low + 64) - low;
  size_t end = std::clamp(to, low, low + 64) - low;
  uint64_t below_end = end == 64 ? ~uint64_t{0} : (uint64_t{1} << end) - 1;
  uint64_t from_begin = begin == 64 ? 0 : ~uint64_t{0} << begin;
  return below_end & from_begin;
}

// For ScanBlocks(): every word of block b counts.
inline uint64_t AllCounted(size_t) { return ~uint64_t{0}; }

// The first bit in [from, to) of a mask of blocks of 64, masks(b) giving
// block b; `to` when none is set.
template <class MaskOf>
inline size_t FirstBitIn(MaskOf masks, size_t from, size_t to) {
  size_t b = from / 64;
  uint64_t bits = masks(b) & (~uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (64 * ++b >= to) return to;
    bits = masks(b);
  }
  return std::min(to, 64 * b + static_cast<size_t>(std::countr_zero(bits)));
}

// Sets bits [from, to] of a mask of blocks of 64, in which no bit after
// `from` is set yet; to - from < kMaxLineLength, so that the bits span
// kLineSpan blocks at most, and the mask has kLineSpan - 1 blocks more than
// it uses. With no branch: how many blocks a line touches is as good as random.
inline void SetLineBits(uint64_t* blocks, size_t from, size_t to) {
  size_t first = from / 64;
  size_t last = to / 64;
  blocks[first] |= ~uint64_t{0} << (from % 64);
  for (size_t k = 1; k < kLineSpan; ++k) {
    blocks[first + k] |= uint64_t{0} - uint64_t{last >= first + k};
  }
  blocks[last] &= ~uint64_t{0} >> (63 - to % 64);
}

template <Isa kIsa, bool kLabelled>
bool TextLines::NextRun(size_t max_size, LineRun* run) {
  const uint8_t* start = reader_.pos();
  size_t available = static_cast<size_t>(reader_.end() - start);
  if (available < kScanSlack + 64) return false;
  size_t blocks = std::min({kRunBlocks, (available - kScanSlack) / 64, max_size / 64});
  for (size_t b = 0; b < blocks; ++b) {
    run->classes[b] = ClassifyBlock<kIsa>(start + 64 * b);
    if (kLabelled) run->labelled[b] = 0;
  }
  if (kLabelled) {
    for (size_t b = blocks; b < blocks + kLineSpan - 1; ++b) run->labelled[b] = 0;
  }
  auto colons = [run](size_t b) { return run->classes[b].colons; };
  auto quotes = [run](size_t b) { return run->classes[b].quotes; };
  size_t line = 0;  // where the line being looked at starts
  int64_t lines = 0;
  int64_t labels = 0;
  for (size_t b = 0; b < blocks; ++b) {
    for (uint64_t ends = run->classes[b].line_ends; ends != 0; ends &= ends - 1) {
      size_t end = 64 * b + static_cast<size_t>(std::countr_zero(ends));
      // A zero byte, or a line that is cut into text lines.
      if (start[end] != kLineEnd || end + 1 - line > kMaxLineLength) goto ended;
      if (kLabelled) {
        size_t colon = FirstBitIn(colons, line, end);
        if (colon != end) {
          if (FirstBitIn(quotes, line, colon) != colon) goto ended;
          ++labels;
          SetLineBits(run->labelled, line, end);
        }
      }
      ++lines;
      line = end + 1;
    }
  }
ended:
  if (lines == 0) return false;
  run->text = start;
  run->size = line;
  run->lines = lines;
  run->labels = labels;
  reader_.Skip(line);
  bytes_ += static_cast<int64_t>(line);
  return true;
}

// ScanText() for the lines of `run`; with kLabelled only the words of its
// labelled lines. Returns false, having told the action nothing, when a line
// of the run is not such a text as ScanClosedStrings() takes.
template <bool kLabelled = false, class Action>
inline bool ScanRun(const LineRun& run, Action& action) {
  auto classes_of = [&run](size_t b) { return run.classes[b]; };
  auto counted = [&run](size_t b) { return kLabelled ? run.labelled[b] : ~uint64_t{0}; };
  return ScanBlocks<kRunBlocks>(run.text, 0, run.size, run.blocks(), classes_of, counted, run.text,
                                action);
}

// Calls line(text, size) for each line of `run`, in order.
template <class Line>
inline void ForEachLine(const LineRun& run, Line line) {
  for (const uint8_t* text = run.text; text != run.text + run.size;) {
    size_t size = FindByte(text, kMaxLineLength, kLineEnd) + 1;
    line(text, size);
    text += size;
  }
}

// Calls word(offset, length) for each run of set bits of the mask
// word_bytes[1, blocks + 1), in order; word_bytes[0] and word_bytes[blocks + 1]
// are blank.
template <class Word>
inline void ForEachWord(const uint64_t* word_bytes, size_t blocks, Word word) {
  for (size_t b = 0; b < blocks; ++b) {
    uint64_t w = word_bytes[b + 1];
    uint64_t firsts = w & ~((w << 1) | (word_bytes[b] >> 63));
    while (firsts != 0) {
      unsigned k = static_cast<unsigned>(std::countr_zero(firsts));
      firsts &= firsts - 1;
      // The bytes from the word on that are no word bytes, across into the
      // next block; a word of 64 bytes or more is rare.
      uint64_t ends = (~w >> k) | ((~word_bytes[b + 2] << 1) << (63 - k));
      size_t length = ends != 0 ? static_cast<size_t>(std::countr_zero(ends))
                                : RunLengthFrom(word_bytes + 1, b, k);
      word(64 * b + k, length);
    }
  }
}

// Whether an action says that it does nothing with gaps
// (static constexpr bool kIgnoresGaps = true), so that where they fall need
// not be found.
template <class Action>
inline constexpr bool kIgnoresGaps = requires { requires Action::kIgnoresGaps; };

// ScanText() for base[from, to), read off the byte classes of its `blocks`
// blocks (at most kMaxBlocks), where classes_of(b) gives those of
// base[64 * b, 64 * b + 64): strings are found from the parity of the quotes
// in front of each byte, words as runs of word bytes, of those bytes only
// that counted_of(b) sets. The first gap starts at `done`, in front of
// base + from. Returns false, having told the action nothing, when a string
// is left open, at a line end or at the end, or a joiner stands in front of
// a quote or a joiner.
template <size_t kMaxBlocks = kLineBlocks, class Action, class ClassesOf, class CountedOf>
inline bool ScanBlocks(const uint8_t* base, size_t from, size_t to, size_t blocks,
                       ClassesOf classes_of, CountedOf counted_of, const uint8_t* done,
                       Action& action) {
  // Bytes of words, block b in word_bytes[b + 1], with a blank block on
  // either side.
  uint64_t word_bytes[kMaxBlocks + 2] = {};
  uint64_t joiners_inside[kMaxBlocks] = {};  // dropped from the text

  uint64_t string_carry = 0;  // all ones while a string goes on into the block
  uint64_t joiner_carry = 0;  // 1 when the block before ends with a joiner
  uint64_t escaped = 0;       // quotes and joiners that follow a joiner
  uint64_t open = 0;          // line ends inside a string
  // Only the blocks that hold `from` or `to` are cut; those between are
  // whole.
  size_t whole_from = from / 64 + 1;
  size_t whole_to = to / 64;
  for (size_t b = 0; b < blocks; ++b) {
    BlockClasses classes = classes_of(b);
    uint64_t valid = b >= whole_from && b < whole_to ? ~uint64_t{0} : Span(from, to, b);
    uint64_t quotes = classes.quotes & valid;
    uint64_t joiners = classes.joiners & valid;
    escaped |= ((joiners << 1) | joiner_carry) & (quotes | joiners);
    joiner_carry = joiners >> 63;
    // From an opening quote up to the byte in front of its closing one.
    uint64_t strings = PrefixParity(quotes) ^ string_carry;
    string_carry = uint64_t{0} - (strings >> 63);
    uint64_t inside = strings & ~quotes;
    open |= inside & classes.line_ends & valid;
    word_bytes[b + 1] = inside & ~classes.separators & counted_of(b);
    joiners_inside[b] = inside & joiners;
  }
  if ((escaped | string_carry | open) != 0) return false;

  // An action that does nothing with gaps takes the words alone; then the
  // joiners, which only cut gaps, need not be placed either.
  if constexpr (kIgnoresGaps<Action>) {
    ForEachWord(word_bytes, blocks,
                [&](size_t word, size_t length) { action.Word(base + word, length); });
    return true;
  }
  BitCursor joiner(joiners_inside, blocks);
  size_t next_joiner = joiner.Next();
  ForEachWord(word_bytes, blocks, [&](size_t word, size_t length) {
    while (next_joiner < word) [[unlikely]] {
      action.Gap(done, static_cast<size_t>(base + next_joiner - done));
      done = base + next_joiner + 1;
      next_joiner = joiner.Next();
    }
    action.Gap(done, static_cast<size_t>(base + word - done));
    action.Word(base + word, length);
    done = base + word + length;
  });
  while (next_joiner != BitCursor::kNone) [[unlikely]] {
    action.Gap(done, static_cast<size_t>(base + next_joiner - done));
    done = base + next_joiner + 1;
    next_joiner = joiner.Next();
  }
  action.Gap(done, static_cast<size_t>(base + to - done));
  return true;
}

// ScanText() for a text whose strings all close and hold no joiner in front
// of a quote or a joiner, as nearly every text does: the byte classes of the
// text from its first quote on are found a block at a time and the text is
// scanned off them (ScanBlocks()). Returns false, having told the action
// nothing, when the text is not such a text. Lines that TextLines classified
// take ScanClassified() instead.
template <class Action>
inline bool ScanClosedStrings(const uint8_t* text, size_t size, size_t start, Action& action) {
  size_t open = start + FindByte(text + start, size - start, kQuote);
  if (open == size) {
    action.Gap(text + start, size - start);
    return true;
  }
  const uint8_t* base = text + open;
  size_t span = size - open;
  auto classes_of = [base](size_t b) { return ClassifyBlock(base + 64 * b); };
  return ScanBlocks(base, 0, span, (span + 63) / 64, classes_of, AllCounted, text + start, action);
}

// ScanClosedStrings() for a text line shorter than kClassifiedLength whose
// byte classes are known (TextLines::classes()).
template <class Action>
inline bool ScanClassified(const uint8_t* text, size_t size, size_t start,
                           const BlockClasses* classes, Action& action) {
  auto classes_of = [classes](size_t b) { return classes[b]; };
  return ScanBlocks(text, start, size, 2, classes_of, AllCounted, text + start, action);
}

// Scans text[start, size) by the string rules, starting outside a string, and
// tells `action` what it meets (see above). text[size, size + kScanSlack)
// must be readable. Returns true when the text ends inside a string.
template <class Action>
inline bool ScanText(const uint8_t* text, size_t size, size_t start, Action& action) {
  if (ScanClosedStrings(text, size, start, action)) [[likely]] {
    return false;
  }
  return ScanAnyText(text, size, start, action);
}

// Scans a text line from TextLines: by its known classes when it has them.
template <class Action>
inline bool ScanLine(const TextLines& lines, const uint8_t* text, size_t size, size_t start,
                     Action& action) {
  if (lines.classified() && ScanClassified(text, size, start, lines.classes(), action)) {
    return false;
  }
  return ScanText(text, size, start, action);
}

}  // namespace wordsquash

#endif  // WORDSQUASH_SCANNER_H_
