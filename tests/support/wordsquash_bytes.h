// Bytes that the tests of wordsquash hold its fast paths to their plain forms
// on: the chunk scan and the byte searches, and the word keys.
#ifndef SUPPORT_WORDSQUASH_BYTES_H_
#define SUPPORT_WORDSQUASH_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "byte_streams.h"
#include "test_util.h"

namespace test {

// Random bytes, then the bytes that the string rules look at among letters,
// digits and line ends, then every byte next to them, and 64 zero bytes.
inline std::string FastPathBytes() {
  std::string bytes = RandomBytes(64 * 512, 256, 7);
  bytes += std::string(",'. ?-!:\"+ abc,'. ?-!:\"+xyz,'. ?-!:\"+\t\n\r\x80\xFF,'. ?-!:\"+ 0123456");
  // Every byte next to the special ones and to a to z, in every position.
  std::string edges = "\x1F !\"#&'()*+,-./9:;>?@`az{\x7F\x80\xDF\xE0\xFF";
  for (int i = 0; i < 64; ++i) bytes += edges.substr(static_cast<size_t>(i) % edges.size()) + edges;
  bytes += std::string(64, '\0');
  return bytes;
}

// Copies the first `readable` bytes of `bytes` to end at the guard page of
// `block`, so that a read past them crashes, and returns where they start.
inline const uint8_t* PlaceBeforeGuard(GuardedBlock& block, const std::string& bytes,
                                       size_t readable) {
  uint8_t* at = block.end() - readable;
  std::memcpy(at, bytes.data(), readable);
  return at;
}

}  // namespace test

#endif  // SUPPORT_WORDSQUASH_BYTES_H_
