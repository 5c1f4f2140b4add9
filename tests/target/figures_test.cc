// The figures of the 6502 routines cannot drift: the tables of
// target/README.md between its figure marks must be, line for line, what
// bench/target_figures.sh (which bench/target.sh runs) prints from the
// simulator now. And no count of cycles, stack or code stands anywhere else
// in the target docs, the routines' headers or doc/packed_stream.md, where
// nothing would hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assembler.h"
#include "sim65_util.h"
#include "test_util.h"

namespace {

constexpr char kBegin[] = "<!-- figures:";
constexpr char kEnd[] = "<!-- end of figures -->";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TargetFiguresTest : public sim::SimTest {};

TEST_F(TargetFiguresTest, TheTablesAreWhatTheBenchMeasures) {
  for (const char* tool : {"perl", "bc"}) {  // as SimTest does for dasm and sim65
    TEST_REQUIRE_TOOL(!test::FindCommand(tool).empty(), tool);
  }
  const std::string readme = test::ReadFile(PROJECT_DIR "/target/README.md");
  const size_t begin = readme.find(kBegin);
  const size_t end = readme.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "no figure mark in target/README.md";
  ASSERT_NE(end, std::string::npos) << "no end of the figures in target/README.md";
  ASSERT_LT(begin, end);
  const size_t first = readme.find('\n', begin) + 1;
  const std::vector<std::string> documented = Lines(readme.substr(first, end - first));

  test::TempDir dir;
  test::RunResult r =
      test::Run("/usr/bin/env", {"SQUASHIMG=" SQUASHIMG, "UNSQUASHIMG=" UNSQUASHIMG,
                                 "WORDSQUASH=" WORDSQUASH, "SPRITESLICE=" SPRITESLICE, "bash",
                                 PROJECT_DIR "/bench/target_figures.sh", dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> measured = Lines(r.out);
  for (size_t i = 0; i < std::max(documented.size(), measured.size()); ++i) {
    const std::string doc = i < documented.size() ? documented[i] : "(nothing)";
    const std::string now = i < measured.size() ? measured[i] : "(nothing)";
    ASSERT_EQ(doc, now)
        << "target/README.md, line " << i + 1 << " after the figure mark, "
        << "differs from what bench/target_figures.sh prints now: run bench/target.sh "
        << "and put its tables between the marks";
  }

  // Anywhere else, a count of cycles, stack bytes or code bytes escapes the
  // check above.
  const std::regex figure(
      "\\b\\d[\\d,.]*\\s+(cycles|bytes of stack|bytes of code)\\b|\\bcode of \\d|\\d+ bytes long");
  struct Place {
    std::string name;
    std::string text;
  };
  std::vector<Place> places = {
      {"target/README.md", readme.substr(0, begin) + readme.substr(end)},
      {"doc/packed_stream.md", test::ReadFile(PROJECT_DIR "/doc/packed_stream.md")}};
  for (const auto& entry : std::filesystem::directory_iterator(TARGET_DIR)) {
    if (entry.path().extension() != ".asm") continue;
    places.push_back(
        {"target/" + entry.path().filename().string(), test::ReadFile(entry.path().string())});
  }
  for (const Place& place : places) {
    std::smatch m;
    EXPECT_FALSE(std::regex_search(place.text, m, figure))
        << place.name << " gives a figure outside the tables: " << m.str();
  }
}

}  // namespace
