// The assembler reads what wordsquash writes: the assembled rewrite, with
// every byte from 96 to 255 expanded to its dictionary entry as the assembled
// tables give it, equals the assembled source with its strings folded to upper
// case and its joiners dropped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "assembler.h"
#include "test_util.h"
#include "wordsquash_model.h"

namespace {

// What the target program's sources start with.
const char kPrologue[] = "\tprocessor 6502\n\torg 0\n";

struct Assembled {
  bool ok = false;
  std::string bytes;
  std::map<std::string, long> symbols;
};

Assembled Assemble(const std::string& dasm, const test::TempDir& dir, const std::string& name,
                   const std::string& source) {
  Assembled a;
  test::WriteFile(dir / (name + ".asm"), kPrologue + source);
  test::RunResult r = test::Run(dasm, {dir / (name + ".asm"), "-o" + (dir / (name + ".bin")), "-f3",
                                       "-s" + (dir / (name + ".sym")), "-v0"});
  EXPECT_EQ(r.status, 0) << r.out;
  if (r.status != 0) return a;
  a.ok = true;
  a.bytes = test::ReadFile(dir / (name + ".bin"));
  a.symbols = test::ReadSymbols(dir / (name + ".sym"));
  return a;
}

TEST(DasmTest, CodesExpandToTheFoldedStrings) {
  std::string dasm = test::FindCommand("dasm");
  TEST_REQUIRE_TOOL(!dasm.empty(), "dasm");
  static const struct {
    const char* name;
    std::string source;
    int status;  // 3: the open string in the comment is a flaw
  } kCases[] = {
      {"sample", test::ReadFile(SAMPLES_DIR "/text.asm"), 0},
      {"joiners and open strings",
       "start:  dc.b \"the cave is dark\",0\n"
       "hall:   dc.b \"The hall+ is dark. A cave+man waits!\",0\n"
       "        dc.b \"Dark cave\",0 ; \"the end\n",
       3},
      {"no dictionary", "a: dc.b \"one+two three\",0\n", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.source.empty());
    test::TempDir dir;
    test::WriteFile(dir / "src", c.source);
    ASSERT_EQ(test::Run(WORDSQUASH, {dir / "src", dir / "dest"}).status, c.status);

    Assembled packed = Assemble(dasm, dir, "packed", test::ReadFile(dir / "dest"));
    Assembled folded = Assemble(dasm, dir, "folded", plain::FoldStrings(c.source));
    ASSERT_TRUE(packed.ok && folded.ok);

    // The dictionary as the assembled tables hold it.
    std::vector<std::string> entries;
    size_t text_end = packed.bytes.size();
    auto table = packed.symbols.find("wordlengthtbl");
    for (size_t k = 0;; ++k) {
      auto entry = packed.symbols.find("mostusedword" + std::to_string(k));
      if (entry == packed.symbols.end()) break;
      ASSERT_NE(table, packed.symbols.end());
      size_t at = static_cast<size_t>(entry->second);
      if (k == 0) text_end = at;
      size_t length =
          static_cast<unsigned char>(packed.bytes.at(static_cast<size_t>(table->second) + k));
      entries.push_back(packed.bytes.substr(at, length));
    }
    std::string expanded;
    for (size_t i = 0; i < text_end; ++i) {
      unsigned char b = static_cast<unsigned char>(packed.bytes[i]);
      if (b >= 96) {
        ASSERT_LT(b - 96u, entries.size()) << "code at " << i;
        expanded += entries[b - 96u];
      } else {
        expanded += static_cast<char>(b);
      }
    }
    EXPECT_EQ(test::FirstDifference(expanded, folded.bytes), -1)
        << expanded.size() << " bytes expanded, " << folded.bytes.size() << " expected";
    if (std::string(c.name) == "sample") {
      EXPECT_GT(entries.size(), 100u);
    }
  }
}

}  // namespace
