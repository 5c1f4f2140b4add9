// The depackers of target/ run in the 6502 simulator, in the memory layouts
// they support, on streams that squashimg writes and on streams written by
// hand: each must unpack exactly what unsquashimg unpacks from the same
// stream, truncated streams included.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "codec_util.h"
#include "sim65_util.h"
#include "test_util.h"

namespace {

using codec::H;
using codec::Rep;
using codec::Seq;
using sim::Pack;

struct Routine {
  const char* name;
  long fast;       // the harness's FAST symbol
  long max_bytes;  // the code size it must keep to
};
const Routine kRoutines[] = {{"depack_small", 0, 71}, {"depack_fast", 1, 256}};

struct Layout {
  const char* name;
  bool in_place;  // the stream at the end of the output area
  long out_lo;    // low byte of the output's first address
  long pad;       // bytes in front of the stream, to move it against the pages
};
const Layout kSeparate[] = {
    {"output above the stream", false, 0x00, 0},
    {"output above the stream, both off page boundaries", false, 0xFF, 0x81},
};
const Layout kInPlace[] = {
    {"in place", true, 0x00, 0},
    {"in place, off a page boundary", true, 0xC1, 0},
};
const Layout kAllLayouts[] = {kSeparate[0], kSeparate[1], kInPlace[0], kInPlace[1]};

// How far past the end of the output area the stream of an in-place layout
// must end so that the output never overtakes it: the most by which a tail
// of the stream, from a control byte to its end, outgrows what it unpacks to.
long InPlaceMargin(const std::string& stream) {
  long excess = 0;  // stream bytes less data bytes of the runs read so far
  long lowest = 0;  // the least excess before any run
  for (size_t i = 0; i < stream.size();) {
    lowest = std::min(lowest, excess);
    unsigned c = static_cast<unsigned char>(stream[i]);
    long length = (c & 0x7F) + 1;
    long packed = c < 0x80 ? length + 1 : 2;
    excess += packed - length;
    i += static_cast<size_t>(packed);
  }
  return std::max(0L, excess - lowest);
}

class TargetDepackTest : public sim::SimTest {
 protected:
  // Unpacks `stream` with each routine in each of `layouts` and compares the
  // output with unsquashimg's. A truncated stream (unsquashimg's status 3)
  // runs in the separate layouts only.
  void ExpectUnpacksAsUnsquashimg(const std::string& stream,
                                  std::span<const Layout> layouts = kAllLayouts) {
    test::TempDir dir;
    test::WriteFile(dir / "stream.pck", stream);
    test::RunResult reference = test::Run(UNSQUASHIMG, {dir / "stream.pck", dir / "expected"});
    ASSERT_TRUE(reference.status == 0 || reference.status == 3) << reference.out;
    const bool truncated = reference.status == 3;
    const std::string expected = test::ReadFile(dir / "expected");
    const long size = static_cast<long>(expected.size());
    const long packed = static_cast<long>(stream.size());
    // Far more than the slower routine needs, and far less than a run wild.
    const long cycle_limit = 100 * (size + packed) + 10000 + sim::kPrepareCycles;
    for (const Routine& routine : kRoutines) {
      for (const Layout& layout : layouts) {
        if (truncated && layout.in_place) continue;
        SCOPED_TRACE(std::string(routine.name) + ", " + layout.name);
        sim::Program program =
            sim::Assemble(dasm_, dir, sim::Harness("depack_harness.asm"),
                          {{"FAST", routine.fast},
                           {"PACKED", packed},
                           {"SIZE", size},
                           {"INPLACE", layout.in_place},
                           {"MARGIN", layout.in_place ? InPlaceMargin(stream) : 0},
                           {"OUTLO", layout.out_lo},
                           {"PAD", layout.pad}});
        ASSERT_TRUE(program.ok);
        const long out = program.symbols["sim_out"];
        const long zp = program.symbols["depackzp"];
        test::RunResult run = sim::Simulate(sim65_, program, cycle_limit);
        std::string memory = sim::CheckedMemory(program, run, {{out, out + size}, {zp, zp + 6}});
        if (memory.empty()) continue;
        EXPECT_EQ(test::FirstDifference(memory.substr(static_cast<size_t>(out), expected.size()),
                                        expected),
                  -1);
        EXPECT_EQ(sim::Word(memory, zp + 4), out + size) << "depackdst";
        EXPECT_GE(sim::Word(memory, zp), sim::Word(memory, zp + 2)) << "depacksrc";
      }
    }
  }
};

TEST_F(TargetDepackTest, SamplePictures) {
  for (const char* name : {"title.pic", "noise.pic", "level1.pic"}) {
    SCOPED_TRACE(name);
    std::string picture = test::ReadFile(std::string(SAMPLES_DIR "/") + name);
    ASSERT_FALSE(picture.empty());
    std::string stream = Pack(picture);
    // What the in-place layout needs stays within the bound the docs give.
    EXPECT_LE(InPlaceMargin(stream), static_cast<long>((picture.size() + 127) / 128));
    ExpectUnpacksAsUnsquashimg(stream);
  }
}

TEST_F(TargetDepackTest, RunsAroundTheLengthLimits) {
  static const struct {
    const char* name;
    std::string data;
  } kCases[] = {
      {"empty", ""},
      {"equal runs of 1 to 3",
       Rep(1, 'A') + Rep(2, 'B') + Rep(3, 'C') + "D" + Rep(2, 0xFF) + Rep(3, 0x80)},
      {"equal runs of 127 to 130",
       Rep(127, 0) + Rep(128, 1) + Rep(129, 2) + Rep(130, 3) + Rep(127, 0xFF)},
      {"equal runs of 255 to 258", Rep(255, 0) + Rep(256, 0xFF) + Rep(257, 0x80) + Rep(258, 0x7F)},
      {"literal runs of 127 to 129",
       Seq(1, 127) + Rep(4, 0) + Seq(0x80, 128) + Rep(4, 0) + Seq(0x40, 129) + "Z"},
      {"long runs across pages", Seq(0, 300) + Rep(300, 7) + Seq(0x33, 200) + Rep(513, 0xAA)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectUnpacksAsUnsquashimg(Pack(c.data));
  }
}

TEST_F(TargetDepackTest, RandomFilesUpToTheLargestThatFits) {
  // Sizes close to the largest whose layout fits below sim65's entry points
  // at $FFF0 (the harness refuses more): side by side, stream and output take
  // about twice the size; in place, the size and the margin.
  static const struct {
    const char* name;
    size_t size;
    unsigned alphabet;
    std::span<const Layout> layouts;
  } kCases[] = {
      {"short runs", 3000, 3, kAllLayouts},
      {"short runs, largest side by side", 32000, 3, kSeparate},
      {"short runs, largest in place", 63000, 3, kInPlace},
      {"noise, largest side by side", 30 * 1024 + 512, 256, kSeparate},
      {"noise, largest in place", 62 * 1024, 256, kInPlace},
  };
  unsigned seed = 9;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string data = test::RandomBytes(c.size, c.alphabet, ++seed);
    std::string stream = Pack(data);
    EXPECT_LE(InPlaceMargin(stream), static_cast<long>((data.size() + 127) / 128));
    ExpectUnpacksAsUnsquashimg(stream, c.layouts);
  }
}

// The routines accept every stream made of runs, also those squashimg never
// writes.
TEST_F(TargetDepackTest, StreamsThatSquashimgNeverWrites) {
  std::string every_control_byte;  // 00 to FF, each with its payload
  for (unsigned c = 0; c < 256; ++c) {
    every_control_byte.push_back(static_cast<char>(c));
    every_control_byte += c < 0x80 ? Seq(c * 3, c + 1) : Rep(1, c ^ 0x5A);
  }
  static const struct {
    const char* name;
    std::string stream;
  } kCases[] = {
      {"repeat runs of 1 and 2", H("80 41 81 42 80 41 81 FF")},
      {"short literal runs in a row", H("00 41 00 42 01 43 44 00 45")},
      {"literal runs with equal bytes", H("03 41 41 41 41 02 00 00 00")},
      {"full runs back to back", H("FF 00 FF 00 7F") + Seq(0, 128) + H("7F") + Seq(0x80, 128)},
      {"every control byte", every_control_byte},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectUnpacksAsUnsquashimg(c.stream);
  }
}

// A stream cut inside a run: the routine completes the cut run from the
// memory after the stream's end, where the harness leaves $FF, and stops.
// An equal output shows that it read exactly the cut run past the end.
TEST_F(TargetDepackTest, TruncatedStreamsStopAfterTheCutRun) {
  const std::string whole =
      H("02 41 42 43") + H("83 44") + H("7F") + Seq(0x80, 128) + H("FF 45");  // 137 bytes
  static const struct {
    const char* name;
    size_t length;
  } kCuts[] = {
      {"one control byte", 1},
      {"literal run cut after its first byte", 2},
      {"literal run cut before its last byte", 3},
      {"repeat run without its value", 5},
      {"full literal run without its payload", 7},
      {"full literal run cut in the middle", 70},
      {"full literal run cut before its last byte", 134},
      {"full repeat run without its value", 136},
  };
  for (const auto& c : kCuts) {
    SCOPED_TRACE(c.name);
    ExpectUnpacksAsUnsquashimg(whole.substr(0, c.length), kSeparate);
  }
}

TEST_F(TargetDepackTest, CodeSizes) {
  test::TempDir dir;
  test::WriteFile(dir / "stream.pck", "");
  for (const Routine& routine : kRoutines) {
    SCOPED_TRACE(routine.name);
    sim::Program program =
        sim::Assemble(dasm_, dir, sim::Harness("depack_harness.asm"),
                      {{"FAST", routine.fast}, {"PACKED", 0}, {"SIZE", 0}, {"INPLACE", 0}});
    ASSERT_TRUE(program.ok);
    long bytes = program.symbols["sim_depackend"] - program.symbols["sim_depack"];
    EXPECT_GT(bytes, 0);
    EXPECT_LE(bytes, routine.max_bytes);
  }
}

}  // namespace
