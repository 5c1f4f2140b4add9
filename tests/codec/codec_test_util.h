// Builders for packed streams and data written by hand in tests.
#ifndef TESTS_CODEC_CODEC_TEST_UTIL_H_
#define TESTS_CODEC_CODEC_TEST_UTIL_H_

#include <cstdlib>
#include <sstream>
#include <string>

#include "codec/packed_stream.h"
#include "platform/byte_io.h"

namespace codec {

// Bytes from hexadecimal pairs separated by blanks: H("82 41").
inline std::string H(const std::string& hex) {
  std::istringstream in(hex);
  std::string out;
  std::string pair;
  while (in >> pair) out.push_back(static_cast<char>(std::strtoul(pair.c_str(), nullptr, 16)));
  return out;
}
// `count` copies of `byte`.
inline std::string Rep(size_t count, unsigned byte) {
  return std::string(count, static_cast<char>(byte));
}
// The bytes first, first + 1, ... (count of them).
inline std::string Seq(unsigned first, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(first + i));
  return out;
}

// Runs a converter over `input` delivered in windows of `window` bytes, into
// an output buffer of `out_capacity` bytes. With `good` set, the source fails
// after delivering that many bytes, as a disk that returns an error would.
inline std::string Convert(CodecStatus (*convert)(platform::Reader&, platform::Writer&),
                           const std::string& input, CodecStatus* status, size_t window = SIZE_MAX,
                           size_t out_capacity = 4096, size_t good = SIZE_MAX) {
  platform::MemorySource memory(input, window);
  platform::FailingSource failing(memory, good);
  platform::ByteSource& source = good == SIZE_MAX ? static_cast<platform::ByteSource&>(memory)
                                                  : static_cast<platform::ByteSource&>(failing);
  platform::Reader in(source);
  std::string output;
  platform::StringSink sink(&output);
  std::string buffer(out_capacity, '\0');
  platform::Writer out(sink, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
  *status = convert(in, out);
  out.Finish();
  return output;
}

}  // namespace codec

#endif  // TESTS_CODEC_CODEC_TEST_UTIL_H_
