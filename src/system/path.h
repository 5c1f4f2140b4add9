// The character of a path as the system passes it: bytes on POSIX systems,
// UTF-16 on Windows, so that a path reaches the call that opens it unchanged,
// whatever characters it holds.
#ifndef SYSTEM_PATH_H_
#define SYSTEM_PATH_H_

#include <cstddef>

namespace sys {

#if defined(_WIN32)
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

// The longest path, in characters with its terminating zero, that a resolved
// name may have: the longest that Windows takes, and more than POSIX
// systems' PATH_MAX.
inline constexpr size_t kMaxPathChars = 32768;

}  // namespace sys

#endif  // SYSTEM_PATH_H_
