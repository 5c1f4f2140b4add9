// Builders for packed streams and data written by hand in tests.
#ifndef SUPPORT_CODEC_UTIL_H_
#define SUPPORT_CODEC_UTIL_H_

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "byte_io.h"
#include "byte_streams.h"
#include "packed_stream.h"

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
// Every window ends at a guard page, so a read past it crashes.
inline std::string Convert(CodecStatus (*convert)(streams::Reader&, streams::Writer&),
                           std::string_view input, CodecStatus* status, size_t window = SIZE_MAX,
                           size_t out_capacity = 4096, size_t good = SIZE_MAX) {
  streams::MemorySource memory(input.data(), input.size(), window);
  test::FailingSource failing(memory, good);
  test::GuardedSource guarded(failing, input.empty() ? 1 : input.size());
  streams::Reader in(guarded);
  std::string output;
  test::StringSink sink(&output);
  std::string buffer(out_capacity, '\0');
  streams::Writer out(sink, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
  *status = convert(in, out);
  out.Finish();
  return output;
}

// Runs a converter over an endless source, `pattern` again and again in
// windows of `window` bytes, into a writer of `out_capacity` bytes whose every
// write fails. Returns its status, and in *read_after the windows it read after
// the first failed write (SIZE_MAX when no write came). The source ends after
// 16 MiB, so that a converter that does not stop ends all the same.
inline CodecStatus ConvertIntoFullSink(CodecStatus (*convert)(streams::Reader&, streams::Writer&),
                                       std::string_view pattern, size_t window, size_t* read_after,
                                       size_t out_capacity = 4096) {
  test::EndlessSource source(pattern, window, size_t{16} << 20);
  test::FullSink sink(source);
  streams::Reader in(source);
  std::string buffer(out_capacity, '\0');
  streams::Writer out(sink, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
  CodecStatus status = convert(in, out);
  *read_after = sink.written() ? sink.windows_after_first_write() : SIZE_MAX;
  return status;
}

}  // namespace codec

#endif  // SUPPORT_CODEC_UTIL_H_
