// The stream depacker of target/ run in the 6502 simulator, its bytes coming
// one by one from a simulated device: it must unpack what unsquashimg
// unpacks from the same stream, up to the end address it is given, whether
// it stores the bytes itself or sends them to a routine, and read from the
// device no more than those bytes need.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codec_util.h"
#include "sim65_util.h"
#include "test_util.h"

namespace {

using sim::Pack;

using codec::H;
using codec::Rep;
using codec::Seq;

// The stream bytes that unpacking the first `size` bytes takes: the control
// byte of every run begun, and of a literal run only the bytes written.
long BytesRead(const std::string& stream, long size) {
  long read = 0;
  for (long written = 0; written < size;) {
    if (read >= static_cast<long>(stream.size())) break;  // truncated: $FF from now on
    unsigned c = static_cast<unsigned char>(stream[static_cast<size_t>(read)]);
    long length = std::min(static_cast<long>((c & 0x7F) + 1), size - written);
    read += c < 0x80 ? 1 + length : 2;
    written += length;
  }
  return std::min(read, static_cast<long>(stream.size()));
}

class TargetStreamTest : public sim::SimTest {
 protected:
  // Unpacks the first `size` bytes of `stream` (all of them for -1), and
  // holds them to unsquashimg's output. With a `dst` from 0 up, only through
  // a routine, streamdst counting from `dst`. With `decimal`, the callbacks
  // return with the decimal flag set.
  void ExpectUnpacksAsUnsquashimg(const std::string& stream, long size = -1, long dst = -1,
                                  long decimal = 0) {
    test::TempDir dir;
    test::WriteFile(dir / "stream.pck", stream);
    test::RunResult reference = test::Run(UNSQUASHIMG, {dir / "stream.pck", dir / "expected"});
    ASSERT_TRUE(reference.status == 0 || reference.status == 3) << reference.out;
    std::string expected = test::ReadFile(dir / "expected");
    if (size >= 0) expected.resize(static_cast<size_t>(size));
    size = static_cast<long>(expected.size());
    const long packed = static_cast<long>(stream.size());
    for (long put : {0, 1}) {
      if (dst >= 0 && !put) continue;
      SCOPED_TRACE(put ? "sent to a routine" : "stored");
      sim::Defines defines = {
          {"PACKED", packed}, {"SIZE", size}, {"PUT", put}, {"DECIMAL", decimal}};
      if (dst >= 0) defines.push_back({"DST", dst});
      sim::Program program = sim::Assemble(dasm_, dir, sim::Harness("stream_harness.asm"), defines);
      ASSERT_TRUE(program.ok);
      const long out = program.symbols["sim_out"];
      const long end = ((dst >= 0 ? dst : out) + size) & 0xFFFF;
      test::RunResult run =
          sim::Simulate(sim65_, program, 200 * (size + packed) + 10000 + sim::kPrepareCycles);
      std::string memory =
          sim::CheckedMemory(program, run, {{out, out + size}, {0xE0, 0xE5}, {0xF0, 0xF4}});
      if (memory.empty()) continue;
      EXPECT_EQ(
          test::FirstDifference(memory.substr(static_cast<size_t>(out), expected.size()), expected),
          -1);
      EXPECT_EQ(sim::Word(memory, 0xF0), end) << "streamdst";
      EXPECT_EQ(sim::Word(memory, 0xF2), end) << "streamend";
      EXPECT_EQ(sim::Word(memory, 0xE0) - program.symbols["sim_device"], BytesRead(stream, size))
          << "stream bytes read";
    }
  }
};

TEST_F(TargetStreamTest, SamplePictures) {
  for (const char* name : {"title.pic", "noise.pic", "level1.pic"}) {
    SCOPED_TRACE(name);
    std::string picture = test::ReadFile(std::string(SAMPLES_DIR "/") + name);
    ASSERT_FALSE(picture.empty());
    ExpectUnpacksAsUnsquashimg(Pack(picture));
  }
}

TEST_F(TargetStreamTest, StreamsThatSquashimgNeverWrites) {
  static const struct {
    const char* name;
    std::string stream;
  } kCases[] = {
      {"empty", ""},
      {"repeat runs of 1 and 2", H("80 41 81 42 80 41 81 FF")},
      {"short literal runs in a row", H("00 41 00 42 01 43 44 00 45")},
      {"full runs back to back", H("FF 00 FF 00 7F") + Seq(0, 128) + H("7F") + Seq(0x80, 128)},
      {"long runs across pages", Pack(Seq(0, 300) + Rep(300, 7) + Seq(0x33, 200) + Rep(513, 0xAA))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectUnpacksAsUnsquashimg(c.stream);
  }
}

// The end address cuts the output anywhere, the device holding more.
TEST_F(TargetStreamTest, StopsAtTheEndAddress) {
  const std::string stream = H("02 41 42 43") + H("83 44") + H("7F") + Seq(0x80, 128) + H("FF 45");
  static const struct {
    const char* name;
    long size;
  } kCuts[] = {
      {"nothing", 0},
      {"in the first literal run", 2},
      {"at the end of a literal run", 3},
      {"in a repeat run", 5},
      {"at the end of a repeat run", 7},
      {"in the full literal run", 100},
      {"in the last repeat run", 136},
  };
  for (const auto& c : kCuts) {
    SCOPED_TRACE(c.name);
    ExpectUnpacksAsUnsquashimg(stream, c.size);
  }
}

// streamdst counts up to streamend modulo 65536, also across $FFFF: an
// output may end there (streamend = 0), and one that starts as streamdst
// equals streamend is empty.
TEST_F(TargetStreamTest, CountsAcrossTheTopOfMemory) {
  const std::string stream = Pack(Seq(0, 40) + Rep(60, 0xAA));
  static const struct {
    const char* name;
    long dst;
    long size;
  } kCases[] = {
      {"across $FFFF", 0xFFF0, 32},
      {"ending at $FFFF", 0xFFC0, 64},
      {"nothing", 0xFFF0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectUnpacksAsUnsquashimg(stream, c.size, c.dst);
  }
}

// The depacker adds nothing, so callbacks that return with the decimal flag
// set change none of its output.
TEST_F(TargetStreamTest, CallbacksThatSetTheDecimalFlag) {
  ExpectUnpacksAsUnsquashimg(Pack(test::ReadFile(SAMPLES_DIR "/level1.pic")), -1, -1, 1);
  ExpectUnpacksAsUnsquashimg(Pack(Seq(0, 300) + Rep(300, 7) + Seq(0x33, 200)), 700, 0xFF00, 1);
}

// A stream that ends too soon: the device's $FF fill the cut run, as
// unsquashimg does.
TEST_F(TargetStreamTest, TruncatedStreams) {
  const std::string whole = H("02 41 42 43") + H("83 44") + H("7F") + Seq(0x80, 128) + H("FF 45");
  for (size_t length : {1u, 3u, 5u, 70u, 136u}) {
    SCOPED_TRACE(length);
    ExpectUnpacksAsUnsquashimg(whole.substr(0, length));
  }
}

}  // namespace
