// The string rules (string_rules.h) applied 64 bytes at a time: the classes
// of a chunk's bytes as five masks of 64 bits, and the words read off them as
// runs of bits. The passes reach these through scanner.h.
//
// The masks are drawn below in the order of the text, bit 0 at the left, one
// character a bit, `1` for a set bit and `_` for a clear one.
#ifndef WORDSQUASH_CHUNK_SCANNER_H_
#define WORDSQUASH_CHUNK_SCANNER_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd.h"
#include "string_rules.h"

namespace wordsquash {

// Bytes after the end of every text that the chunk scanners and the word
// keys may read, though they are not part of it: they read whole chunks.
inline constexpr size_t kScanSlack = 64;

// The classes of the bytes of one chunk p[0, 64) that the string rules look
// at, bit k for p[k].
struct ChunkClasses {
  uint64_t separators;  // the bytes that end a word: delimiters, quotes, joiners
  uint64_t quotes;
  uint64_t joiners;
  uint64_t colons;
  uint64_t line_ends;  // line ends and zero bytes: the bytes that end a line's text
};

// The instruction sets that the classes of a chunk are found with. kBase is
// what every processor a build runs on has: SSE2 on x86; nothing more on the
// others, or in a plain build (STREAMS_PLAIN_PATHS), where it is the plain
// path. The AVX2 paths (passes.cc), with their bit instructions, take about
// 12 % off the program's time.
enum class Isa { kBase, kAvx2 };

// The entry points, defined further down.

// The classes of p[0, 64): a byte at a time (the portable path, and the
// oracle of the others), sixteen bytes at a time where the processor has
// SSE2, thirty-two with AVX2.
inline ChunkClasses ClassifyChunkPlain(const uint8_t* p);
template <Isa kIsa = Isa::kBase>
inline ChunkClasses ClassifyChunk(const uint8_t* p);

// The offset of the first byte `c` in p[0, size), or size when there is none.
inline size_t FindByte(const uint8_t* p, size_t size, uint8_t c);

// The offset of the first line end in p[0, kMaxLineLength) when no zero byte
// stands in front of it, else kMaxLineLength. Reads p[0, kMaxLineLength).
inline size_t FindLineEnd(const uint8_t* p);

// Chunks of 64 bytes that a text line spans at most.
inline constexpr size_t kLineChunks = (kMaxLineLength + 63) / 64;

// ScanText() (scanner.h) for base[from, to), read off the byte classes of its
// `chunks` chunks (at most kMaxChunks), where classes_of(b) gives those of
// base[64 * b, 64 * b + 64): strings are found from the parity of the quotes
// in front of each byte, words as runs of word bytes, of those bytes only
// that counted_of(b) sets. The first gap starts at `done`, in front of
// base + from. Returns false, having told the action nothing, when a string
// is left open, at a line end or at the end, or a joiner stands in front of
// a quote or a joiner: only the general path scans those.
template <size_t kMaxChunks = kLineChunks, class Action, class ClassesOf, class CountedOf>
inline bool ScanChunks(const uint8_t* base, size_t from, size_t to, size_t chunks,
                       ClassesOf classes_of, CountedOf counted_of, const uint8_t* done,
                       Action& action);

// Scans text[start, size) by the string rules, starting outside a string: the
// general path, for any text, which visits the bytes that end words one by
// one. text[size, size + kScanSlack) must be readable. Returns true when the
// text ends inside a string.
template <class Action>
inline bool ScanAnyText(const uint8_t* text, size_t size, size_t start, Action& action);

// For ScanChunks(): every word of chunk b counts.
inline uint64_t AllCounted(size_t) { return ~uint64_t{0}; }

// The first set bit of the two-chunk mask (low, high), or 128 when none is.
inline size_t FirstBit(uint64_t low, uint64_t high) {
  return low != 0 ? static_cast<size_t>(std::countr_zero(low))
                  : 64 + static_cast<size_t>(std::countr_zero(high));
}

// The first bit in [from, to) of a mask of chunks of 64, masks(b) giving
// chunk b; `to` when none is set.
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

// ---------------------------------------------------------------------------
// Finding the classes of a chunk.

inline ChunkClasses ClassifyChunkPlain(const uint8_t* p) {
  ChunkClasses classes = {0, 0, 0, 0, 0};
  for (unsigned k = 0; k < 64; ++k) {
    classes.separators |= uint64_t{kCharClass.of[p[k]] != kWordChar} << k;
    classes.quotes |= uint64_t{p[k] == kQuote} << k;
    classes.joiners |= uint64_t{p[k] == kJoiner} << k;
    classes.colons |= uint64_t{p[k] == ':'} << k;
    classes.line_ends |= uint64_t{p[k] == kLineEnd || p[k] == 0} << k;
  }
  return classes;
}

#if STREAMS_HAS_SSE2
// The bytes of `v` from `low` to `high`, as an unsigned range.
inline __m128i InRange(__m128i v, uint8_t low, uint8_t high) {
  __m128i span = _mm_set1_epi8(static_cast<char>(high - low));
  __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
  return _mm_cmpeq_epi8(_mm_max_epu8(offset, span), span);
}
#endif

// Sixteen bytes at a time. The ten separators form five runs: 20-22
// (blank ! "), 27 ('), 2B-2E (+ , - .), 3A (:) and 3F (?). A mask's bit k is
// byte k of the chunk on any processor that has SSE2: movemask numbers them
// so.
template <Isa kIsa>
inline ChunkClasses ClassifyChunk(const uint8_t* p) {
#if STREAMS_HAS_SSE2
  ChunkClasses classes = {0, 0, 0, 0, 0};
  for (int quarter = 0; quarter < 4; ++quarter) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * quarter));
    __m128i quotes = _mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote));
    __m128i joiners = _mm_cmpeq_epi8(v, _mm_set1_epi8(kJoiner));
    __m128i colons = _mm_cmpeq_epi8(v, _mm_set1_epi8(':'));
    __m128i line_ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kLineEnd)),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    __m128i hit = _mm_or_si128(InRange(v, 0x20, 0x22), InRange(v, 0x2B, 0x2E));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x27)));
    hit = _mm_or_si128(hit, _mm_or_si128(colons, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x3F))));
    int shift = 16 * quarter;
    classes.separators |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << shift;
    classes.quotes |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(quotes))} << shift;
    classes.joiners |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(joiners))} << shift;
    classes.colons |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(colons))} << shift;
    classes.line_ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(line_ends))} << shift;
  }
  return classes;
#else
  return ClassifyChunkPlain(p);
#endif
}

#if STREAMS_HAS_AVX2
// The bytes of `v` from `low` to `high`, as an unsigned range.
STREAMS_TARGET_AVX2 inline __m256i InRange(__m256i v, uint8_t low, uint8_t high) {
  __m256i span = _mm256_set1_epi8(static_cast<char>(high - low));
  __m256i offset = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(low)));
  return _mm256_cmpeq_epi8(_mm256_max_epu8(offset, span), span);
}

// Bit k is bit 7 of byte k of `mask`.
STREAMS_TARGET_AVX2 inline uint64_t MaskBits(__m256i mask) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(mask))};
}

// Thirty-two bytes at a time. Each byte is looked up by its low and by its
// high four bits in two tables of class bits, and the two results are ANDed:
// a bit stays where both halves of the byte allow it. The separators take two
// bits, one for those from 20 to 2F hex and one for 3A and 3F, so that a byte
// from 30 to 3F with a low half of a separator from 20 to 2F gets neither.
//
//   byte        22 (")   2C (,)   3A (:)   3C (<)   0A (line end)
//   by_low[lo]  L Q      L        H C E    L        H C E
//   by_high[hi] L Q J    L Q J    H C      H C      E
//   AND         L Q      L        H C      -        E
//
// (L, H the two separator bits, Q quote, J joiner, C colon, E line end.)
template <>
STREAMS_TARGET_AVX2 inline ChunkClasses ClassifyChunk<Isa::kAvx2>(const uint8_t* p) {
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
  ChunkClasses classes = {0, 0, 0, 0, 0};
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

// ---------------------------------------------------------------------------
// Finding one byte.

// The library's search. Searches sixteen and thirty-two bytes at a time of
// our own measured nothing against it (-1 to +3 % of the program's time, in
// alternating pairs on bench/wordsquash.sh's 64 MiB source, where two builds
// of the same code differed by up to 4 %): most text is read off the byte
// classes of whole runs of lines, not searched.
inline size_t FindByte(const uint8_t* p, size_t size, uint8_t c) {
  const void* hit = std::memchr(p, c, size);
  return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - p) : size;
}

inline size_t FindLineEnd(const uint8_t* p) {
  size_t n = FindByte(p, kMaxLineLength, kLineEnd);
  return FindByte(p, n, 0) == n ? n : kMaxLineLength;
}

// ---------------------------------------------------------------------------
// The bit tricks of ScanChunks().

// Bit k of the result is the parity of bits 0 to k of x: set from each odd
// set bit of x up to the bit in front of the next one. Applied to the quotes,
// it marks each string from its opening quote up to the byte in front of its
// closing one:
//
//   text                 x "Go, do+g" y "it"
//   quotes               __1________1___1__1_
//   PrefixParity(quotes) __111111111____111__
//
// Each step XORs in the bits 1, 2, 4, ... 32 places lower, so that after
// the sixth every bit holds the XOR of all those below it and itself.
inline uint64_t PrefixParity(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// The length of the run of set bits of `bits` (chunks of 64, the last of them
// not all ones) that starts at bit k of chunk b and goes on into the chunks
// after it.
inline size_t RunLengthFrom(const uint64_t* bits, size_t b, unsigned k) {
  size_t length = 64 - k;
  for (size_t n = b + 1;; ++n, length += 64) {
    uint64_t rest = ~bits[n];
    if (rest != 0) return length + static_cast<size_t>(std::countr_zero(rest));
  }
}

// Calls word(offset, length) for each run of set bits of the mask
// word_bytes[1, chunks + 1), in order; word_bytes[0] and word_bytes[chunks + 1]
// are blank. A run starts at a set bit whose lower neighbour (the byte in
// front, across the chunk boundary too) is clear, and its length is the
// distance to the next clear bit:
//
//   text                 x "Go, do+g" y "it"
//   word bytes  w        ___11__11_1_____11__
//   w << 1               ____11__11_1_____11_   (the byte in front)
//   firsts               ___1___1__1_____1___   w & ~(w << 1)
//   words                   Go  do g     it
template <class Word>
inline void ForEachWord(const uint64_t* word_bytes, size_t chunks, Word word) {
  for (size_t b = 0; b < chunks; ++b) {
    uint64_t w = word_bytes[b + 1];
    uint64_t firsts = w & ~((w << 1) | (word_bytes[b] >> 63));
    while (firsts != 0) {
      unsigned k = static_cast<unsigned>(std::countr_zero(firsts));
      firsts &= firsts - 1;
      // The bytes from the word on that are no word bytes, across into the
      // next chunk; a word of 64 bytes or more is rare.
      uint64_t ends = (~w >> k) | ((~word_bytes[b + 2] << 1) << (63 - k));
      size_t length = ends != 0 ? static_cast<size_t>(std::countr_zero(ends))
                                : RunLengthFrom(word_bytes + 1, b, k);
      word(64 * b + k, length);
    }
  }
}

// The positions of the set bits of a mask of `count` >= 1 chunks, lowest
// first; kNone once they are all taken.
class BitCursor {
 public:
  static constexpr size_t kNone = SIZE_MAX;
  BitCursor(const uint64_t* chunks, size_t count)
      : chunks_(chunks), last_(count - 1), bits_(chunks[0]) {}
  size_t Next() {
    while (bits_ == 0) {
      if (chunk_ == last_) return kNone;
      bits_ = chunks_[++chunk_];
    }
    size_t at = 64 * chunk_ + static_cast<size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    return at;
  }

 private:
  const uint64_t* chunks_;
  size_t chunk_ = 0;
  size_t last_;
  uint64_t bits_;
};

// Bits [from, to) of chunk `b` of a mask of chunks of 64.
inline uint64_t Span(size_t from, size_t to, size_t b) {
  size_t low = 64 * b;
  size_t begin = std::clamp(from, low, low + 64) - low;
  size_t end = std::clamp(to, low, low + 64) - low;
  uint64_t below_end = end == 64 ? ~uint64_t{0} : (uint64_t{1} << end) - 1;
  uint64_t from_begin = begin == 64 ? 0 : ~uint64_t{0} << begin;
  return below_end & from_begin;
}

// ---------------------------------------------------------------------------
// The scanners.

// The masks of one chunk, for the sample line (the joiner is the one byte of
// its class):
//
//   text              x "Go, do+g" y "it"
//   quotes            __1________1___1__1
//   strings           __111111111____111_    PrefixParity(quotes) ^ carry
//   inside            ___11111111_____11_    strings & ~quotes
//   separators        _11__11__1_11_11__1
//   word bytes        ___11__11_1_____11_    inside & ~separators
//   joiners inside    _________1_________    inside & joiners
//
// The words are the runs of word bytes (ForEachWord()): Go, do, g, it. The
// gaps are what lies between them, less the joiners inside strings, which
// are dropped. A string that goes on past the chunk carries all ones into
// the next one (string_carry). The checks that send a text to the general
// path: a line end inside a string (open), a string still open at `to`
// (string_carry), and a quote or joiner right after a joiner (escaped),
// which the parity would take for what it is not.
template <size_t kMaxChunks, class Action, class ClassesOf, class CountedOf>
inline bool ScanChunks(const uint8_t* base, size_t from, size_t to, size_t chunks,
                       ClassesOf classes_of, CountedOf counted_of, const uint8_t* done,
                       Action& action) {
  // Bytes of words, chunk b in word_bytes[b + 1], with a blank chunk on
  // either side.
  uint64_t word_bytes[kMaxChunks + 2] = {};
  uint64_t joiners_inside[kMaxChunks] = {};  // dropped from the text

  uint64_t string_carry = 0;  // all ones while a string goes on into the chunk
  uint64_t joiner_carry = 0;  // 1 when the chunk before ends with a joiner
  uint64_t escaped = 0;       // quotes and joiners that follow a joiner
  uint64_t open = 0;          // line ends inside a string
  // Only the chunks that hold `from` or `to` are cut; those between are
  // whole.
  size_t whole_from = from / 64 + 1;
  size_t whole_to = to / 64;
  for (size_t b = 0; b < chunks; ++b) {
    ChunkClasses classes = classes_of(b);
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

  BitCursor joiner(joiners_inside, chunks);
  size_t next_joiner = joiner.Next();
  ForEachWord(word_bytes, chunks, [&](size_t word, size_t length) {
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

// Outside a string the next quote is searched for. Inside one, the string is
// read in chunks of 64 bytes, and only its events are visited one by one:
// the separators that follow a word byte (or the string's start), which end
// a word, and every quote and joiner. A delimiter that follows another
// separator ends no word, so it only joins the run of delimiters:
//
//   string (after ")   Go, do+g" y
//   separators         __11__1_11_
//   after              1__11__1_11   separators << 1, and the word's start
//   events             __1___1_1__   separators & ~after, | quotes | joiners
//
// (What follows the closing quote is never reached: the quote ends the
// visit.)
// A joiner ends the word in front of it and sends the scan on from the byte
// after its follower, which is never a quote or a joiner; the closing quote
// ends the string, and the search for the next one goes on.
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
    // chunks of 64 bytes from `base`.
    size_t run = open + 1;
    size_t word = open + 1;
    size_t base = open + 1;
    for (;;) {
      if (base >= size) {
        action.Gap(text + run, word - run);
        if (size > word) action.Pending(text + word, size - word);
        return true;
      }
      ChunkClasses classes = ClassifyChunk(text + base);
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

}  // namespace wordsquash

#endif  // WORDSQUASH_CHUNK_SCANNER_H_
