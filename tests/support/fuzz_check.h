// Checks for the fuzz targets: a failed check prints what failed, and where,
// on standard error, then aborts, so that libFuzzer saves the input and the
// log says which property it broke.
#ifndef SUPPORT_FUZZ_CHECK_H_
#define SUPPORT_FUZZ_CHECK_H_

#include <string_view>

namespace test {

// Prints "fuzz check failed at <file>:<line>: <what>" and aborts.
[[noreturn]] void FuzzCheckFailed(const char* what, const char* file, int line);

// Aborts through FuzzCheckFailed() unless `actual` equals `expected`; first
// prints both sizes and the offset of the first byte where they differ.
void FuzzCheckSame(std::string_view actual, std::string_view expected, const char* what,
                   const char* file, int line);

}  // namespace test

#define FUZZ_CHECK(condition) \
  ((condition) ? void(0) : test::FuzzCheckFailed(#condition, __FILE__, __LINE__))
#define FUZZ_CHECK_SAME(actual, expected) \
  test::FuzzCheckSame((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)

#endif  // SUPPORT_FUZZ_CHECK_H_
