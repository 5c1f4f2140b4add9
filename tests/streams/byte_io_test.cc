#include "byte_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_streams.h"
#include "test_util.h"

namespace streams {
namespace {

// Copies a source through Reader::Get and Writer::Put into a small buffer, so
// that both refill paths run many times.
std::string CopyBytewise(ByteSource& source, bool* failed) {
  std::string out;
  test::StringSink sink(&out);
  uint8_t buffer[7];
  Writer writer(sink, buffer, sizeof buffer);
  Reader reader(source);
  for (int c; (c = reader.Get()) != Reader::kEnd;) writer.Put(static_cast<uint8_t>(c));
  EXPECT_TRUE(writer.Finish());
  *failed = reader.failed();
  return out;
}

TEST(ByteIoTest, CopiesAcrossEveryWindowSize) {
  const std::string data = test::RandomBytes(1000, 256, 1);
  for (size_t window : {size_t{1}, size_t{2}, size_t{7}, size_t{999}, SIZE_MAX}) {
    SCOPED_TRACE(window);
    MemorySource source(data, window);
    bool failed = true;
    EXPECT_EQ(CopyBytewise(source, &failed), data);
    EXPECT_FALSE(failed);
  }
}

TEST(ByteIoTest, FailureIsToldApartFromTheEnd) {
  const std::string data = test::RandomBytes(100, 256, 2);
  for (size_t good : {size_t{0}, size_t{1}, size_t{50}, size_t{99}}) {
    SCOPED_TRACE(good);
    MemorySource inner(data, 8);
    test::FailingSource source(inner, good);
    bool failed = false;
    EXPECT_EQ(CopyBytewise(source, &failed), data.substr(0, good));
    EXPECT_TRUE(failed);
  }
}

class RefusingSink final : public ByteSink {
 public:
  bool Write(const uint8_t*, size_t) override { return false; }
};

TEST(ByteIoTest, WriteFailureIsSticky) {
  RefusingSink sink;
  uint8_t buffer[4];
  Writer writer(sink, buffer, sizeof buffer);
  writer.Append("hello, world");
  EXPECT_TRUE(writer.failed());
  EXPECT_FALSE(writer.Finish());
}

TEST(ByteIoTest, DecimalsAndReservedSpans) {
  std::string out;
  test::StringSink sink(&out);
  uint8_t buffer[8];
  Writer writer(sink, buffer, sizeof buffer);
  for (long long v : {0LL, 7LL, -12LL, 255LL, 2147483647LL, -9223372036854775807LL - 1}) {
    writer.AppendDecimal(v);
    writer.Put(' ');
  }
  uint8_t* span = writer.Reserve(8);
  for (int i = 0; i < 8; ++i) *span++ = static_cast<uint8_t>('a' + i);
  writer.Commit(span);
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(out, "0 7 -12 255 2147483647 -9223372036854775808 abcdefgh");
}

// Records the size of every write, and keeps the bytes.
class CountingSink final : public ByteSink {
 public:
  bool Write(const uint8_t* data, size_t size) override {
    bytes.append(reinterpret_cast<const char*>(data), size);
    sizes.push_back(size);
    return true;
  }
  std::string bytes;
  std::vector<size_t> sizes;
};

// A full writer writes whole units and keeps the rest, unless the span asked
// for would then not fit: the bytes come out as they went in either way.
TEST(ByteIoTest, FullWriterWritesWholeUnits) {
  const std::string data = test::RandomBytes(200000, 256, 3);
  for (size_t span : {size_t{1}, size_t{100}, size_t{3000}, size_t{9000}, size_t{12288}}) {
    SCOPED_TRACE(span);
    CountingSink sink;
    std::vector<uint8_t> buffer(3 * kWriteUnit);
    Writer writer(sink, buffer.data(), buffer.size());
    for (size_t at = 0, round = 0; at < data.size(); ++round) {
      // Spans of the given size, filled in whole or in part, between single
      // bytes.
      size_t n = std::min(round % 2 == 0 ? span : span - span / 3, data.size() - at);
      uint8_t* p = writer.Reserve(span);
      std::memcpy(p, data.data() + at, n);
      writer.Commit(p + n);
      at += n;
      if (at < data.size()) writer.Put(static_cast<uint8_t>(data[at++]));
    }
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(sink.bytes, data);
    // Only a span too large to fit beside the rest makes an uneven write.
    if (span <= 2 * kWriteUnit) {
      for (size_t k = 0; k + 1 < sink.sizes.size(); ++k) {
        EXPECT_EQ(sink.sizes[k] % kWriteUnit, 0u) << k;
      }
    }
  }
}

}  // namespace
}  // namespace streams
