// Tests of the wordsquash command line: console lines, exit statuses and the
// files left behind, per behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

// Mixes cases, a joiner (cave+man), a one-letter word and a string on a line without a label, each
// of which shows in the expected texts below.
const char kSource[] =
    "start:  dc.b \"the cave is dark\",0\n"
    "hall:   dc.b \"The hall is dark. A cave+man waits!\",0\n"
    "        dc.b \"Dark cave\",0\n"
    "end:    rts\n";

// The figures match the first two strings alone: 12 words with the A, 7 different ones without it.
// DARK and CAVE on the line without a label add nothing to the counts.
const char kReport[] =
    "3 labels found.\n7 different words found.\n12 words total.\n1. THE (2 times)\n"
    "2. CAVE (2 times)\n3. IS (2 times)\n4. DARK (2 times)\n4 sorted words.\n";

// A word's code is 96 plus its place in the report counted from 0, so THE is 96 and DARK 99. The
// unlabelled line is rewritten too, although it was not counted. The joiner disappears between
// CAVE and MAN, other words are folded to upper case, and the length table follows the order of
// the codes.
const char kDestination[] =
    "start:  dc.b \"\",96,\" \",97,\" \",98,\" \",99,\"\",0\n"
    "hall:   dc.b \"\",96,\" HALL \",98,\" \",99,\". A \",97,\"MAN WAITS!\",0\n"
    "        dc.b \"\",99,\" \",97,\"\",0\n"
    "end:    rts\n\n"
    "mostusedword0: dc.b \"THE\"\nmostusedword1: dc.b \"CAVE\"\n"
    "mostusedword2: dc.b \"IS\"\nmostusedword3: dc.b \"DARK\"\n\n"
    "wordlengthtbl: dc.b 3\n               dc.b 4\n               dc.b 2\n"
    "               dc.b 4\n\n";

class WordsquashCliTest : public testing::Test {
 protected:
  // Gives the source two further names, which Failures uses to pass one file as both source and
  // destination.
  void SetUp() override {
    test::WriteFile(dir_ / "src", kSource);
    ASSERT_TRUE(test::HardLink(dir_ / "src", dir_ / "hard"));
    // Windows lets only some users make symbolic links.
    soft_ = test::SymLink(dir_ / "src", dir_ / "soft");
    ASSERT_TRUE(soft_ || test::kWindows);
  }
  // Errors are expected on standard output with the report, so each run must leave standard error
  // empty.
  test::RunResult Run(const std::vector<std::string>& args) {
    test::RunResult r = test::Run(WORDSQUASH, args);
    EXPECT_EQ(r.err, "");
    return r;
  }
  test::TempDir dir_;
  bool soft_ = false;
};

TEST_F(WordsquashCliTest, RewritesTheSource) {
  // 5000 bytes are far more than the expected result, so an old tail left in place would show in
  // the comparison.
  test::WriteFile(dir_ / "dest", std::string(5000, 'x'));  // truncated, not overwritten
  for (auto args : {std::vector<std::string>{dir_ / "src", dir_ / "dest"},
                    std::vector<std::string>{dir_ / "src", dir_ / "dest", "ignored"}}) {
    SCOPED_TRACE(args.size());
    test::RunResult r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kReport);
    EXPECT_EQ(test::ReadFile(dir_ / "dest"), kDestination);
  }
}

TEST_F(WordsquashCliTest, Usage) {
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{dir_ / "src"}}) {
    SCOPED_TRACE(args.size());
    test::RunResult r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Usage: wordsquash <src> <dest>\n");
  }
}

// The expected output shows the order of work: a source that fails gives its message alone, while
// a destination that fails comes after the complete report.
TEST_F(WordsquashCliTest, Failures) {
  const std::string report = kReport;
  static const struct {
    const char* name;
    std::string source;
    std::string destination;
    std::string out;
  } kCases[] = {
      {"missing source", dir_ / "missing", dir_ / "dest", "Inputfile open error\n"},
      {"directory as source", dir_.path(), dir_ / "dest", "Inputfile open error\n"},
      // Its first read fails with EIO.
      {"unreadable source", "/proc/self/mem", dir_ / "dest", "Inputfile read error\n"},
      {"destination is the source", dir_ / "src", dir_ / "src", report + "outputfile open error\n"},
      {"destination is a hard link to the source", dir_ / "src", dir_ / "hard",
       report + "outputfile open error\n"},
      {"destination is a symbolic link to the source", dir_ / "soft", dir_ / "src",
       report + "outputfile open error\n"},
      {"destination in a missing folder", dir_ / "src", dir_ / "no/dest",
       report + "outputfile open error\n"},
      {"full disk", dir_ / "src", "/dev/full", report + "outputfile write error\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Windows has neither the unreadable file nor the full device of Linux
    // (wine has both, through its drive of the Unix root), and may lack the
    // symbolic link.
    bool missing = c.source == dir_ / "soft" && !soft_;
    for (const char* device : {"/proc/self/mem", "/dev/full"}) {
      if ((c.source == device || c.destination == device) && !test::CanOpen(device)) missing = true;
    }
    if (missing) continue;
    test::RunResult r = Run({c.source, c.destination});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.out);
    // No case may leave a destination behind, not even one whose source failed. This also keeps
    // the folder the same for the next case.
    EXPECT_FALSE(test::Exists(dir_ / "dest"));
    // Where both names mean one file, opening the destination for writing would have emptied the
    // source.
    EXPECT_EQ(test::ReadFile(dir_ / "src"), kSource);
  }
}

}  // namespace
