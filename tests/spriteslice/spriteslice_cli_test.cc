// spriteslice as a user runs it: the report line, the exit status and what
// happens to the files, a pipe source and a full disk included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "sprite_util.h"
#include "test_util.h"

namespace spriteslice {
namespace {

// Windows keeps the whole status; POSIX systems keep 154 of it.
constexpr int kFailed = test::kWindows ? 666 : 666 & 0xff;

std::string Report(size_t source_size) {
  return std::to_string(BlocksOf(source_size)) + " sprites processed.\n";
}

test::RunResult RunSpriteslice(const std::vector<std::string>& args) {
  return test::RunQuiet(SPRITESLICE, args);
}

TEST(SpritesliceCliTest, WritesTheBandFileAndReports) {
  static const size_t kSizes[] = {0, 100, 16384};
  test::TempDir dir;
  for (size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string src = dir / ("src" + std::to_string(size));
    const std::string dest = dir / ("new" + std::to_string(size));
    const std::string data = test::RandomBytes(size, 256, 11);
    test::WriteFile(src, data);
    test::RunResult r = RunSpriteslice({src, dest});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Report(size));
    EXPECT_EQ(test::FirstDifference(test::ReadFile(dest), BandFileByRule(data)), -1);
    // Windows has no modes: a new band file is only not read-only there.
    EXPECT_EQ(test::FileMode(dest), test::kWindows ? 0666u : 0600u);
    EXPECT_EQ(test::ReadFile(src), data);
  }
}

TEST(SpritesliceCliTest, ExistingDestinationsAreReplaced) {
  test::TempDir dir;
  const std::string data = test::RandomBytes(128, 256, 12);
  test::WriteFile(dir / "src", data);
  test::WriteFile(dir / "longer", std::string(10000, 'x'));
  test::WriteFile(dir / "same", data);
  test::WriteFile(dir / "\xe7\x94\xbb\xe5\x83\x8f.bin", data);  // 画像.bin
  static const struct {
    const char* name;
    const char* src;
    const char* dest;
    std::vector<std::string> extra;
  } kCases[] = {
      {"longer destination is truncated", "src", "longer", {}},
      {"source is the destination", "same", "same", {}},
      {"arguments after the destination are ignored", "src", "longer", {"more", "-x"}},
      {"names outside ASCII", "\xe7\x94\xbb\xe5\x83\x8f.bin", "\xe7\x94\xbb\xe5\x83\x8f.band", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {dir / c.src, dir / c.dest};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    test::RunResult r = RunSpriteslice(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "2 sprites processed.\n");
    EXPECT_EQ(test::ReadFile(dir / c.dest), BandFileByRule(data));
  }
  // The null device takes the band file as it is.
  test::RunResult r = RunSpriteslice({dir / "src", test::kNullDevice});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "2 sprites processed.\n");
}

// The sources and destinations that do not open are in
// open_errors_cli_test.cc, with the other programs'.
TEST(SpritesliceCliTest, FailuresPrintNothingAndLeaveTheDestination) {
  test::TempDir dir;
  test::WriteFile(dir / "src", test::RandomBytes(100, 256, 13));
  test::WriteFile(dir / "too_long", std::string(16385, 'a'));
  test::WriteFile(dir / "kept", "old content");
  test::WriteFile(dir / "read_only", "old content");
  ASSERT_TRUE(test::MakeReadOnly(dir / "read_only"));
  static const struct {
    const char* name;
    std::vector<std::string> args;  // names inside the temporary folder
  } kCases[] = {
      {"no arguments", {}},
      {"one argument", {"src"}},
      {"source longer than 256 blocks", {"too_long", "kept"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(dir / a);
    test::RunResult r = RunSpriteslice(args);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::ReadFile(dir / "kept"), "old content");
    EXPECT_EQ(test::ReadFile(dir / "read_only"), "old content");
    EXPECT_FALSE(test::Exists(dir / "new"));
  }
}

TEST(SpritesliceCliTest, FailedWriteGivesNoReportLine) {
  if (!test::CanOpen("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::TempDir dir;
  test::WriteFile(dir / "src", test::RandomBytes(64, 256, 14));
  test::RunResult r = RunSpriteslice({dir / "src", "/dev/full"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.out, "");
}

// A pipe (a FIFO, or on Windows a named pipe) hands over the bytes as the
// writer sends them: blocks must come out as from a regular file with the
// same bytes, and the writer's close ends the source.
TEST(SpritesliceCliTest, PipeSourceGivesTheSameBlocks) {
  test::TempDir dir;
  test::NamedPipe pipe;
  ASSERT_FALSE(pipe.path().empty());
  const std::string data = test::RandomBytes(5000, 256, 15);
  std::thread writer([&] {
    if (!pipe.Connect()) return;  // waits for the program to open it
    size_t at = 0;
    for (size_t chunk = 1; at < data.size(); chunk = chunk % 37 + 1) {
      size_t n = std::min(chunk, data.size() - at);
      if (!pipe.Write(data.data() + at, n)) break;
      at += n;
      // Lets the reader take each chunk on its own.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    pipe.Close();
  });
  test::RunResult r = RunSpriteslice({pipe.path(), dir / "band"});
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Report(data.size()));
  EXPECT_EQ(test::FirstDifference(test::ReadFile(dir / "band"), BandFileByRule(data)), -1);
}

}  // namespace
}  // namespace spriteslice
