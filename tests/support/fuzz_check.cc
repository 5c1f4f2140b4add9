/*
 * Reports a failed check on standard error and aborts; a comparison prints its details first,
 * because the shared failure path never returns.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace test {

void FuzzCheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
  std::abort();
}

void FuzzCheckSame(std::string_view actual, std::string_view expected, const char* what,
                   const char* file, int line) {
  if (actual == expected) return;
  // Stops at the shorter length when one is a prefix of the other: "abc" against "abcd" gives 3.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  std::fprintf(stderr, "%zu bytes where %zu were expected; first difference at offset %zu\n",
               actual.size(), expected.size(), at);
  FuzzCheckFailed(what, file, line);
}

}  // namespace test
