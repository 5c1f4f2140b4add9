// spriteslice as a user runs it: the report line, the exit status and what
// happens to the files, a FIFO source and a full disk included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "sprite_test_util.h"
#include "test_util.h"

namespace spriteslice {
namespace {

constexpr int kFailed = 666 & 0xff;  // 154, what is left of 666

std::string Report(size_t source_size) {
  return std::to_string(BlocksOf(source_size)) + " sprites processed.\n";
}

test::RunResult RunSpriteslice(const std::vector<std::string>& args) {
  test::RunResult r = test::Run(SPRITESLICE, args);
  EXPECT_EQ(r.err, "");  // nothing ever goes to standard error
  return r;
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
    struct stat st;
    ASSERT_EQ(stat(dest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(test::ReadFile(src), data);
  }
}

TEST(SpritesliceCliTest, ExistingDestinationsAreReplaced) {
  test::TempDir dir;
  const std::string data = test::RandomBytes(128, 256, 12);
  test::WriteFile(dir / "src", data);
  test::WriteFile(dir / "longer", std::string(10000, 'x'));
  test::WriteFile(dir / "same", data);
  static const struct {
    const char* name;
    const char* src;
    const char* dest;
    std::vector<std::string> extra;
  } kCases[] = {
      {"longer destination is truncated", "src", "longer", {}},
      {"source is the destination", "same", "same", {}},
      {"arguments after the destination are ignored", "src", "longer", {"more", "-x"}},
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
}

TEST(SpritesliceCliTest, FailuresPrintNothingAndLeaveTheDestination) {
  test::TempDir dir;
  test::WriteFile(dir / "src", test::RandomBytes(100, 256, 13));
  test::WriteFile(dir / "too_long", std::string(16385, 'a'));
  test::WriteFile(dir / "kept", "old content");
  test::WriteFile(dir / "read_only", "old content");
  ASSERT_EQ(chmod((dir / "read_only").c_str(), 0444), 0);
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  const bool root = geteuid() == 0;  // root may write a read-only file

  static const struct {
    const char* name;
    std::vector<std::string> args;  // names inside the temporary folder
    bool skip_as_root;
  } kCases[] = {
      {"no arguments", {}, false},
      {"one argument", {"src"}, false},
      {"missing source, existing destination", {"missing", "kept"}, false},
      {"missing source, new destination", {"missing", "new"}, false},
      {"directory as source", {"folder", "kept"}, false},
      {"source longer than 256 blocks", {"too_long", "kept"}, false},
      {"destination in a missing folder", {"src", "missing/new"}, false},
      {"directory as destination", {"src", "folder"}, false},
      {"read-only destination", {"src", "read_only"}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.skip_as_root && root) continue;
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
  if (!test::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::TempDir dir;
  test::WriteFile(dir / "src", test::RandomBytes(64, 256, 14));
  test::RunResult r = RunSpriteslice({dir / "src", "/dev/full"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.out, "");
}

// A FIFO hands over the bytes as the writer sends them: blocks must come out
// as from a regular file with the same bytes.
TEST(SpritesliceCliTest, FifoSourceGivesTheSameBlocks) {
  test::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string data = test::RandomBytes(5000, 256, 15);
  std::thread writer([&] {
    int fd = open(fifo.c_str(), O_WRONLY);  // waits for the program to open it
    if (fd < 0) return;
    size_t at = 0;
    for (size_t chunk = 1; at < data.size(); chunk = chunk % 37 + 1) {
      size_t n = std::min(chunk, data.size() - at);
      if (write(fd, data.data() + at, n) != static_cast<ssize_t>(n)) break;
      at += n;
      usleep(100);  // let the reader take each chunk on its own
    }
    close(fd);
  });
  test::RunResult r = RunSpriteslice({fifo, dir / "band"});
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Report(data.size()));
  EXPECT_EQ(test::FirstDifference(test::ReadFile(dir / "band"), BandFileByRule(data)), -1);
}

}  // namespace
}  // namespace spriteslice
