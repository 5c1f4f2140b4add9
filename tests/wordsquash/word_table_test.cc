// Tests of the word table and the dictionary (word_table.h) at their limits,
// through both passes: the 160 words of the dictionary and the 4096 slots of
// the table.
#include "word_table.h"

#include <gtest/gtest.h>

#include <string>

#include "wordsquash_run.h"

namespace wordsquash {
namespace {

using test::RunCore;

// Words "AA", "AB", ... of two letters or more, all different.
std::string NumberedWord(size_t n) {
  std::string w = "W";
  do {
    w += static_cast<char>('A' + n % 26);
    n /= 26;
  } while (n != 0);
  return w;
}

TEST(StatisticsTest, DictionaryStopsAt160) {
  std::string source;
  for (size_t n = 0; n < 200; ++n) {
    source += "l: \"" + NumberedWord(n) + " " + NumberedWord(n) + "\"\n";
  }
  test::CoreRun run = RunCore(source);
  EXPECT_NE(run.report.find("\n160. " + NumberedWord(159) + " (2 times)\n160 sorted words.\n"),
            std::string::npos);
  EXPECT_EQ(run.text.substr(0, run.text.find('\n') + 1), "l: \"\",96,\" \",96,\"\"\n");
  EXPECT_NE(run.text.find("l: \"\",255,\" \",255,\"\"\n"), std::string::npos);
  EXPECT_NE(run.text.find("l: \"" + NumberedWord(160) + " "), std::string::npos);
  EXPECT_NE(run.tables.find("\nmostusedword159: dc.b \"" + NumberedWord(159) + "\"\n\n"),
            std::string::npos);
  EXPECT_EQ(run.tables.substr(run.tables.size() - 9), " dc.b 3\n\n");
}

TEST(StatisticsTest, FullWordTableCountsTheTotalOnly) {
  std::string source;
  for (size_t n = 0; n < kWordSlots; ++n) source += "l: \"" + NumberedWord(n) + "\"\n";
  // Past the last slot: a new word twice, and a stored word again.
  source += "l: \"late late " + NumberedWord(7) + "\"\n";
  test::CoreRun run = RunCore(source);
  EXPECT_EQ(run.report, "4097 labels found.\n4096 different words found.\n4099 words total.\n1. " +
                            NumberedWord(7) + " (2 times)\n1 sorted words.\n");
  EXPECT_NE(run.text.find("\nl: \"LATE LATE \",96,\"\"\n"), std::string::npos);
}

}  // namespace
}  // namespace wordsquash
