#include "wordsquash/scanner.h"

#include <bit>

namespace wordsquash {

void TextLines::Measure(const uint8_t* text, size_t n, size_t* size) {
  // The text ends at the first zero byte; the line end, if any, is last.
  const void* zero = std::memchr(text, 0, n);
  cut_by_zero_ = zero != nullptr;
  ends_line_ = text[n - 1] == kLineEnd;
  bytes_ += static_cast<int64_t>(n);
  *size = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : n;
}

namespace {

// The offset of the first line end in p[0, kMaxLineLength) when no zero
// byte stands in front of it, else kMaxLineLength. p[0, kMaxLineLength + 31)
// must be readable.
size_t FindLineEnd(const uint8_t* p) {
#if PLATFORM_HAS_SSE2
  // Thirty-two bytes a round, the line end and the zero byte in one mask.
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
  size_t n = FindByte(p, kMaxLineLength, kLineEnd);
  return FindByte(p, n, 0) == n ? n : kMaxLineLength;
#endif
}

}  // namespace

bool TextLines::Next(const uint8_t** text, size_t* size) {
  if (!reader_.Fill()) return false;
  size_t available = static_cast<size_t>(reader_.end() - reader_.pos());
  const uint8_t* start = reader_.pos();
  if (available >= kMaxLineLength + kScanSlack) {
    // The usual case: a whole line and its slack in the window. The line end
    // and a zero byte are looked for at once; a zero byte is rare.
    size_t n = FindLineEnd(start);
    if (n < kMaxLineLength) {
      reader_.Skip(n + 1);
      cut_by_zero_ = false;
      ends_line_ = true;
      bytes_ += static_cast<int64_t>(n + 1);
      *text = start;
      *size = n + 1;
      return true;
    }
  }
  size_t limit = available < kMaxLineLength ? available : kMaxLineLength;
  const void* end = std::memchr(start, kLineEnd, limit);
  if (end || limit == kMaxLineLength) {
    size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - start) + 1 : limit;
    reader_.Skip(n);
    if (available - n >= kScanSlack) {
      // The whole line and the slack are in the window: hand it out in place.
      *text = start;
    } else {
      std::memcpy(line_, start, n);
      *text = line_;
    }
    Measure(*text, n, size);
    return true;
  }
  // The line goes on in the next window, or the source ends within it.
  size_t n = 0;
  for (;;) {
    std::memcpy(line_ + n, start, limit);
    reader_.Skip(limit);
    n += limit;
    if (end || n == kMaxLineLength || !reader_.Fill()) break;
    available = static_cast<size_t>(reader_.end() - reader_.pos());
    limit = available < kMaxLineLength - n ? available : kMaxLineLength - n;
    start = reader_.pos();
    end = std::memchr(start, kLineEnd, limit);
    if (end) limit = static_cast<size_t>(static_cast<const uint8_t*>(end) - start) + 1;
  }
  *text = line_;
  Measure(line_, n, size);
  return true;
}

}  // namespace wordsquash
