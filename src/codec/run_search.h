// The packer's searches for runs in a window: where the first three equal
// bytes in a row start, and how far a repeat run goes on. Each has a plain
// byte-at-a-time form, which every build compiles and the tests hold the fast
// form to, and a form that compares sixteen bytes at a time where the
// processor has SSE2 (simd.h).
#ifndef CODEC_RUN_SEARCH_H_
#define CODEC_RUN_SEARCH_H_

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "packed_stream.h"
#include "simd.h"

namespace codec::internal {

// Bytes past w[limit] that FindTriple() may read: the last 16-byte compare
// starts below limit and looks two bytes further on.
inline constexpr size_t kTripleSlack = 17;

// Index of the first k in [0, limit) with w[k] == w[k+1] == w[k+2], or limit
// when there is none. Reads w[0, limit + 2).
inline size_t FindTriplePlain(const uint8_t* w, size_t limit) {
  for (size_t k = 0; k < limit; ++k) {
    if (w[k] == w[k + 1] && w[k + 1] == w[k + 2]) return k;
  }
  return limit;
}

// The same; reads w[0, limit + kTripleSlack). limit is at most kMaxRun.
// With FindTriplePlain() instead, squashimg takes 1.17 to 1.25 times as long
// on bench/codec.sh's picture data and 2.2 to 3.1 times on its noise
// (measured as packer.cc says).
inline size_t FindTriple(const uint8_t* w, size_t limit) {
  assert(limit <= kMaxRun);
#if STREAMS_HAS_SSE2
  for (size_t k = 0; k < limit; k += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k + 1));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k + 2));
    __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(b, c));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
    if (mask != 0) {
      size_t found = k + static_cast<size_t>(std::countr_zero(mask));
      return found < limit ? found : limit;
    }
  }
  return limit;
#else
  return FindTriplePlain(w, limit);
#endif
}

// Number of leading bytes of p[0, max) equal to v; reads nothing past p[max].
inline size_t CountEqualPlain(const uint8_t* p, size_t max, uint8_t v) {
  size_t n = 0;
  while (n < max && p[n] == v) ++n;
  return n;
}

// The same, sixteen bytes at a time while sixteen are left. With
// CountEqualPlain() instead, squashimg takes 1.13 to 1.22 times as long on
// bench/codec.sh's picture data (measured as packer.cc says); the noise
// holds few repeat runs.
inline size_t CountEqual(const uint8_t* p, size_t max, uint8_t v) {
#if STREAMS_HAS_SSE2
  size_t n = 0;
  const __m128i value = _mm_set1_epi8(static_cast<char>(v));
  for (; n + 16 <= max; n += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    unsigned differ =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, value))) & 0xFFFFu;
    if (differ != 0) return n + static_cast<size_t>(std::countr_zero(differ));
  }
  return n + CountEqualPlain(p + n, max - n, v);
#else
  return CountEqualPlain(p, max, v);
#endif
}

}  // namespace codec::internal

#endif  // CODEC_RUN_SEARCH_H_
