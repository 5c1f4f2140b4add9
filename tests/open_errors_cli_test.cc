// Every program on a source or a destination that does not open, and on a
// destination that is the source under another name: the console lines, the
// status, and every file in the folder as it was. spriteslice is the one
// that replaces a source named as its destination (spriteslice_cli_test.cc,
// faults_cli_test.cc), but it refuses standard output that is its source.
// Built and run on every system, Windows under wine too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "test_util.h"

namespace {

// A source that each program reads, wordsquash with this report.
const char kSourceText[] = "a: dc.b \"the cave the cave\",0\n";
const char kReport[] =
    "1 labels found.\n2 different words found.\n4 words total.\n1. THE (2 times)\n"
    "2. CAVE (2 times)\n2 sorted words.\n";

enum ProgramBit : unsigned { kSquashimg = 1, kUnsquashimg = 2, kWordsquash = 4, kSpriteslice = 8 };
constexpr unsigned kAll = kSquashimg | kUnsquashimg | kWordsquash | kSpriteslice;
// The programs that refuse a destination that is their source.
constexpr unsigned kRefusers = kSquashimg | kUnsquashimg | kWordsquash;

struct Program {
  const char* path;
  ProgramBit bit;
  int failed;                     // the status of a failure
  std::string source_error;       // printed when the source does not open
  std::string destination_error;  // printed when the destination does not open
};

// Which end of a case fails.
enum class End {
  kSource,
  kDestination,
  // The destination names standard output, which is the source (POSIX
  // systems, through the shell's `>>`).
  kStandardOutput,
};

class OpenErrorsCliTest : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "src", kSourceText);
    test::WriteFile(dir_ / "kept", "old content");
    test::WriteFile(dir_ / "read_only", "old content");
    ASSERT_TRUE(test::MakeReadOnly(dir_ / "read_only"));
    ASSERT_TRUE(test::MakeDir(dir_ / "folder"));
    ASSERT_TRUE(test::HardLink(dir_ / "src", dir_ / "hard"));
    // Windows lets only some users make symbolic links.
    soft_ = test::SymLink("src", dir_ / "soft");
    ASSERT_TRUE(soft_ || test::kWindows) << "no symbolic link";
    names_ = test::Names(dir_.path());
  }

  // A name in the folder, or a path of its own.
  std::string PathOf(const char* name) const { return name[0] == '/' ? name : dir_ / name; }

  test::TempDir dir_;
  bool soft_ = false;
  std::vector<std::string> names_;  // the folder before a run
};

TEST_F(OpenErrorsCliTest, FailuresLeaveTheFilesAsTheyWere) {
  // Windows keeps the whole status; POSIX systems keep 154 of it.
  constexpr int kSpritesliceFailed = test::kWindows ? 666 : 666 & 0xff;
  static const Program kPrograms[] = {
      {SQUASHIMG, kSquashimg, 2, "Inputfile open error\n", "outputfile open error\n"},
      {UNSQUASHIMG, kUnsquashimg, 2, "Inputfile open error\n", "outputfile open error\n"},
      // The report of the first pass comes before the destination is opened.
      {WORDSQUASH, kWordsquash, 2, "Inputfile open error\n",
       std::string(kReport) + "outputfile open error\n"},
      // Every failure of spriteslice is silent.
      {SPRITESLICE, kSpriteslice, kSpritesliceFailed, "", ""},
  };
  static const struct {
    const char* name;
    const char* source;  // a name in the folder, or a path from the root
    const char* destination;
    End fails;
    unsigned programs;
  } kCases[] = {
      {"missing source, new destination", "missing", "new", End::kSource, kAll},
      {"missing source, existing destination", "missing", "kept", End::kSource, kAll},
      {"directory as source, new destination", "folder", "new", End::kSource, kAll},
      {"directory as source, existing destination", "folder", "kept", End::kSource, kAll},
      // wordsquash reads its source twice: a device cannot be read so.
      {"character device as source", "/dev/null", "new", End::kSource, kWordsquash},
      {"destination in a missing folder", "src", "missing/new", End::kDestination, kAll},
      {"directory as destination", "src", "folder", End::kDestination, kAll},
      {"read-only destination", "src", "read_only", End::kDestination, kAll},
      {"destination is the source", "src", "src", End::kDestination, kRefusers},
      {"destination is a hard link to the source", "src", "hard", End::kDestination, kRefusers},
      {"destination is a symbolic link to the source", "src", "soft", End::kDestination, kRefusers},
      {"source is a symbolic link to the destination", "soft", "src", End::kDestination, kRefusers},
      // Where names are the same in either case, as on Windows.
      {"destination is the source in upper case", "src", "SRC", End::kDestination, kRefusers},
      {"standard output is the source, as /dev/stdout", "src", "/dev/stdout", End::kStandardOutput,
       kAll},
      {"standard output is the source, as /dev/fd/1", "src", "/dev/fd/1", End::kStandardOutput,
       kAll},
      {"standard output is the source, as /proc/self/fd/1", "src", "/proc/self/fd/1",
       End::kStandardOutput, kAll},
      {"standard output is the source, as /dev//stdout", "src", "/dev//stdout",
       End::kStandardOutput, kAll},
  };
  // Root may write a read-only file.
  const bool read_only_writable = test::CanOpenForWriting(dir_ / "read_only");
  for (const auto& c : kCases) {
    for (const Program& p : kPrograms) {
      if ((c.programs & p.bit) == 0) continue;
      SCOPED_TRACE(std::string(p.path) + ": " + c.name);
      const std::string source = PathOf(c.source);
      const std::string destination = PathOf(c.destination);
      if ((source == dir_ / "soft" || destination == dir_ / "soft") && !soft_) continue;
      if (destination == dir_ / "SRC" && !test::Exists(destination)) continue;
      if (destination == dir_ / "read_only" && read_only_writable) continue;
      if (c.fails == End::kStandardOutput && test::kWindows) continue;
      test::RunResult r;
      if (c.fails == End::kStandardOutput) {
        // Refused before a byte of the output is written. The source keeps
        // its bytes, with the program's lines behind them: they go to
        // standard output.
        r = test::RunQuiet("/bin/sh", {"-c", std::string(p.path) + " " + source + " " +
                                                 destination + " >>" + source});
        EXPECT_TRUE(test::ReadFile(dir_ / "src").starts_with(kSourceText));
        test::WriteFile(dir_ / "src", kSourceText);
      } else {
        r = test::RunQuiet(p.path, {source, destination});
        EXPECT_EQ(r.out, c.fails == End::kSource ? p.source_error : p.destination_error);
      }
      EXPECT_EQ(r.status, p.failed);
      EXPECT_EQ(test::ReadFile(dir_ / "src"), kSourceText);
      EXPECT_EQ(test::ReadFile(dir_ / "kept"), "old content");
      EXPECT_EQ(test::ReadFile(dir_ / "read_only"), "old content");
      EXPECT_EQ(test::Names(dir_.path()), names_);  // no new file, no leftover
    }
  }
}

}  // namespace
