// The table of outcomes held to the man pages: each line that a program
// prints and each exit status stands in its page's EXIT STATUS list, the
// line under its status; and the page lists no status, nor any message of
// a status's list, that the table does not have.
#include "outcomes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace shell {
namespace {

// What a page's EXIT STATUS section lists: for each status, every bold
// text in its entry, and apart the messages of its list (the bold tags of
// the entry's own .TP items).
struct StatusList {
  std::map<int, std::set<std::string>> bold;
  std::map<int, std::set<std::string>> messages;
};

// The text of a ".B" line as the reader sees it: its quotes and escapes
// gone.
std::string BoldText(const std::string& line) {
  std::string text = line.substr(3);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') ++i;
    plain += text[i];
  }
  return plain;
}

bool ReadPage(const std::string& program, StatusList* list) {
  std::ifstream in(std::string(MAN_PAGES) + "/" + program + ".1");
  if (!in) return false;
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH EXIT STATUS";
    } else if (inside) {
      lines.push_back(line);
    }
  }
  int depth = 0;
  int status = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    bool tagged = i > 0 && lines[i - 1] == ".TP";
    if (line == ".RS") ++depth;
    if (line == ".RE") --depth;
    if (line.rfind(".B ", 0) != 0) continue;
    if (depth == 0 && tagged) {
      status = std::stoi(line.substr(3));
      list->bold[status];
    } else if (status >= 0) {
      list->bold[status].insert(BoldText(line));
      if (depth == 1 && tagged) list->messages[status].insert(BoldText(line));
    }
  }
  return !list->bold.empty();
}

TEST(OutcomesTest, ManPagesListEveryLineUnderItsStatus) {
  std::set<std::string> programs;
  for (size_t i = 0; i < kOutcomeCount; ++i) programs.insert(kOutcomes[i].program);
  ASSERT_EQ(programs.size(), 4u);
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    StatusList page;
    ASSERT_TRUE(ReadPage(program, &page)) << "no EXIT STATUS list in " << MAN_PAGES;
    std::map<int, std::set<std::string>> table;
    for (size_t i = 0; i < kOutcomeCount; ++i) {
      const OutcomeRow& row = kOutcomes[i];
      if (row.program != program) continue;
      std::set<std::string>& lines = table[row.status];
      if (row.line == nullptr) continue;
      std::string line = row.line;
      ASSERT_TRUE(line.ends_with("\n")) << line;
      line.pop_back();
      lines.insert(line);
      EXPECT_TRUE(page.bold.count(row.status) > 0 && page.bold[row.status].count(line) > 0)
          << "\"" << line << "\" is not listed under status " << row.status;
    }
    for (const auto& [status, messages] : page.bold) {
      EXPECT_TRUE(table.count(status) > 0) << "the page lists status " << status;
    }
    for (const auto& [status, messages] : page.messages) {
      for (const std::string& message : messages) {
        EXPECT_TRUE(table[status].count(message) > 0)
            << "the page lists \"" << message << "\" under status " << status;
      }
    }
  }
}

// Each program tells each outcome at most once, so that FindOutcome()
// reads the one row there is.
TEST(OutcomesTest, EachOutcomeHasOneRowAProgram) {
  for (size_t i = 0; i < kOutcomeCount; ++i) {
    SCOPED_TRACE(std::string(kOutcomes[i].program) + " row " + std::to_string(i));
    EXPECT_EQ(FindOutcome(kOutcomes[i].program, kOutcomes[i].outcome), &kOutcomes[i]);
  }
}

}  // namespace
}  // namespace shell
