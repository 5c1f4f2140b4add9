#include "depacker.h"

#include <gtest/gtest.h>

#include "codec_util.h"
#include "test_util.h"

namespace codec {
namespace {

// Every stream here is written by hand, so these tests do not lean on the packer.
TEST(DepackerTest, DecodesEveryKindOfRun) {
  static const struct {
    const char* name;
    std::string stream;
    std::string data;
    CodecStatus status;
  } kCases[] = {
      {"empty", "", "", CodecStatus::kOk},
      {"one literal", H("00 41"), H("41"), CodecStatus::kOk},
      {"longest literal", H("7F") + Seq(0x80, 128), Seq(0x80, 128), CodecStatus::kOk},
      {"three copies", H("82 41"), H("41 41 41"), CodecStatus::kOk},
      {"one copy", H("80 07"), H("07"), CodecStatus::kOk},
      {"longest repeat", H("FF 00"), Rep(128, 0), CodecStatus::kOk},
      {"repeat of FF", H("FF FF"), Rep(128, 0xFF), CodecStatus::kOk},
      {"two short repeats", H("80 41 80 41"), H("41 41"), CodecStatus::kOk},
      {"literal with a triple", H("02 41 41 41"), H("41 41 41"), CodecStatus::kOk},
      {"literal after literal", H("00 41 00 42"), H("41 42"), CodecStatus::kOk},
      {"full repeat and one", H("FF 00 80 00"), Rep(129, 0), CodecStatus::kOk},
      {"full repeat and two", H("FF 00 81 07"), Rep(128, 0) + H("07 07"), CodecStatus::kOk},
      // Cut streams: each missing byte comes out as FF, up to the announced length.
      {"cut literal", H("02 41"), H("41 FF FF"), CodecStatus::kTruncated},
      {"repeat without value", H("83"), H("FF FF FF FF"), CodecStatus::kTruncated},
      {"cut after a run", H("00 41 81"), H("41 FF FF"), CodecStatus::kTruncated},
      {"literal without payload", H("00"), H("FF"), CodecStatus::kTruncated},
      {"longest literal cut", H("7F 01"), H("01") + Rep(127, 0xFF), CodecStatus::kTruncated},
      // 128 bytes, one short of a longest literal: DepackWindow() must leave it
      // to the byte-at-a-time path, as its fixed-size copy would end past the window.
      {"longest literal cut by one", H("7F") + Seq(0, 127), Seq(0, 127) + H("FF"),
       CodecStatus::kTruncated},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t window : {SIZE_MAX, size_t{1}, size_t{2}}) {
      SCOPED_TRACE("window " + std::to_string(window));
      CodecStatus status;
      EXPECT_EQ(Convert(Depack, c.stream, &status, window, kMinOutputBuffer), c.data);
      EXPECT_EQ(status, c.status);
    }
  }
}

// Every truncation of a valid stream gives exactly the length its control
// bytes announce, and flags the cut only when it falls inside a run.
TEST(DepackerTest, EveryTruncationReachesTheAnnouncedLength) {
  const std::string stream = H("02 41 42 43 85 44 00 45 FF 46 7F") + Seq(0, 128);
  // Where each run ends in the stream, and in the data.
  const size_t run_ends[] = {4, 6, 8, 10, 139};
  const size_t data_ends[] = {3, 9, 10, 138, 266};
  ASSERT_EQ(stream.size(), run_ends[4]);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    // A cut inside a run comes out as the whole run.
    size_t r = 0;
    while (run_ends[r] < cut) ++r;
    size_t expected = cut == 0 ? 0 : data_ends[r];
    bool at_boundary = cut == 0 || run_ends[r] == cut;
    CodecStatus status;
    std::string data = Convert(Depack, stream.substr(0, cut), &status, 5);
    EXPECT_EQ(data.size(), expected);
    EXPECT_EQ(status, at_boundary ? CodecStatus::kOk : CodecStatus::kTruncated);
  }
}

TEST(DepackerTest, ReadErrorIsNotTakenForTheEnd) {
  const std::string stream = H("82 41 03 01 02 03 04 80 05");
  for (size_t good : {size_t{0}, size_t{1}, size_t{2}, size_t{4}, size_t{7}, size_t{8}}) {
    SCOPED_TRACE(good);
    CodecStatus status;
    Convert(Depack, stream, &status, SIZE_MAX, 4096, good);
    EXPECT_EQ(status, CodecStatus::kReadError);
  }
}

// Once a write has failed, the depacker reads no more: on an endless source
// (a device, a pipe that never closes) it would not end otherwise. Windows
// of one byte and of a few keep it on the run-by-run path near a window's
// end, long ones on the path through whole windows.
TEST(DepackerTest, StopsReadingAtTheFirstFailedWrite) {
  static const struct {
    const char* name;
    std::string pattern;
  } kCases[] = {
      {"longest repeats", H("FF 00")},
      {"longest literals", H("7F") + Seq(0, 128)},
      {"one-byte literals", H("00")},
      {"mixed", H("81 07 02 41 42 43 FF 46 7F") + Seq(0, 128)},
  };
  for (const auto& c : kCases) {
    for (size_t window : {size_t{1}, size_t{5}, size_t{65536}}) {
      SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
      size_t read_after;
      EXPECT_EQ(ConvertIntoFullSink(Depack, c.pattern, window, &read_after),
                CodecStatus::kWriteError);
      EXPECT_EQ(read_after, 0u);
    }
  }
}

}  // namespace
}  // namespace codec
