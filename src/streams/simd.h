// Whether the compiler targets SSE2, for the cores' 16-byte fast paths. GCC
// and clang say so with __SSE2__; MSVC with _M_X64 (every x86-64 processor
// has SSE2; ARM64EC, which defines _M_X64 as well, is left out) or with
// _M_IX86_FP of 2 on 32-bit x86. Every other compiler and processor takes the
// plain byte-at-a-time paths, which give the same results. Defining
// STREAMS_PLAIN_PATHS (the build option CONVERTERS_PLAIN_PATHS) makes every
// processor take them, so that a build on x86-64 runs the code that other
// processors run.
#ifndef STREAMS_SIMD_H_
#define STREAMS_SIMD_H_

#if defined(STREAMS_PLAIN_PATHS)
#define STREAMS_HAS_SSE2 0
#elif defined(__SSE2__) || (defined(_M_X64) && !defined(_M_ARM64EC)) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define STREAMS_HAS_SSE2 1
#include <emmintrin.h>
#else
#define STREAMS_HAS_SSE2 0
#endif

// A function that the compiler keeps out of its callers, so that a hot loop
// in it gets the registers to itself.
#if defined(__GNUC__)
#define STREAMS_NOINLINE __attribute__((noinline))
#else
#define STREAMS_NOINLINE
#endif

// Whether the cores may also carry AVX2 paths, for the processors that have
// it: GCC and clang on x86 compile a function for AVX2 alone, with the bit
// instructions that every processor with AVX2 has as well (BMI1 and BMI2:
// single instructions for counting trailing zeros, clearing the lowest set
// bit and shifting by a variable count) (STREAMS_TARGET_AVX2), and inline
// into it everything it calls (STREAMS_FLATTEN), while the rest of the
// program still runs on any x86-64 processor. streams::HasAvx2() chooses at
// run time; both paths give the same results.
#if STREAMS_HAS_SSE2 && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define STREAMS_HAS_AVX2 1
#include <cpuid.h>
#include <immintrin.h>
#define STREAMS_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2")))
#define STREAMS_FLATTEN __attribute__((flatten))
namespace streams {
// Whether this processor has AVX2 and those bit instructions, and the system
// saves the 256-bit registers (XCR0 bits 1 and 2), asked of the processor
// itself. __builtin_cpu_supports() would ask the compiler's run-time library,
// which not every toolchain links in (zig's for macOS has none).
inline bool HasAvx2() {
  static const bool has = [] {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) {
      return false;
    }
    unsigned xcr0_low, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    if ((xcr0_low & 6) != 6) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const unsigned wanted = bit_AVX2 | bit_BMI | bit_BMI2;
    return (b & wanted) == wanted;
  }();
  return has;
}
}  // namespace streams
#else
#define STREAMS_HAS_AVX2 0
#endif

#endif  // STREAMS_SIMD_H_
