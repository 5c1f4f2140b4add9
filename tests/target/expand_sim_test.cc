// The word expander of target/ run in the 6502 simulator on what wordsquash
// writes: the text it expands must be the source assembled with its strings
// folded to upper case and its joiners dropped, byte for byte, whether it
// stores the characters itself or sends them to a routine, and it must write
// nothing else but its table.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sim65_util.h"
#include "test_util.h"
#include "wordsquash_model.h"

namespace {

// A source of `lines` dc.b lines, most of them labelled, whose strings hold
// words of a vocabulary of `vocabulary` made-up words in mixed case, picked
// with a falling frequency, together with one-letter words, a word longer
// than 31 characters, digits, blanks, delimiters and joiners inside words.
// Every string closes on its own line, no line comes near 159 bytes and no
// byte from 96 up stays in a string after folding, nor stands beside one:
// nothing the target would misread.
std::string FlawlessSource(unsigned seed, int lines, int vocabulary) {
  std::mt19937 gen(seed);
  auto below = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  std::vector<std::string> words;
  for (int w = 0; w < vocabulary; ++w) {
    std::string word;
    for (int n = 2 + below(7); n > 0; --n) word.push_back(static_cast<char>('a' + below(26)));
    words.push_back(word);
  }
  auto pick = [&] {  // low numbers far more often than high ones
    int r = below(vocabulary);
    return words[static_cast<size_t>(below(r + 1))];
  };
  auto mixed_case = [&](std::string word) {
    for (char& ch : word) {
      if (below(4) == 0) ch = static_cast<char>(ch - 'a' + 'A');
    }
    return word;
  };
  static const char* const kBetween[] = {" ", " ", " ", ", ", ". ", "! ", "? ", "-", "'", ": "};
  std::string source;
  for (int line = 0; line < lines; ++line) {
    std::string text;
    for (int n = 3 + below(8); n > 0 && text.size() < 90; --n) {
      if (!text.empty()) text += kBetween[below(10)];
      switch (below(16)) {
        case 0:
          text += mixed_case(pick()) + "+" + mixed_case(pick());
          break;
        case 1:
          text += std::string(1, static_cast<char>('a' + below(26)));
          break;
        case 2:
          text += std::to_string(below(1000));
          break;
        case 3:
          text += "supercalifragilisticexpialidociousness";
          break;
        default:
          text += mixed_case(pick());
      }
    }
    if (line % 5 == 4) {
      source += "        dc.b \"" + text + "\",13,0\n";
    } else {
      source += "line" + std::to_string(line) + ": dc.b \"" + text + "\",0\n";
    }
  }
  return source;
}

struct Expander {
  const char* name;
  long fast;  // the harness's FAST symbol
};
const Expander kExpanders[] = {{"expand_words", 0}, {"expand_fast", 1}};

class TargetExpandTest : public sim::SimTest {};

TEST_F(TargetExpandTest, ExpandsToTheFoldedSource) {
  static const struct {
    const char* name;
    std::string source;
  } kCases[] = {
      {"sample", test::ReadFile(SAMPLES_DIR "/text.asm")},
      {"small vocabulary", FlawlessSource(1, 60, 30)},
      {"large vocabulary, full dictionary", FlawlessSource(2, 400, 500)},
      {"no dictionary", "a: dc.b \"one+two three\",0\n"},
      {"no text", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::WriteFile(dir / "source.asm", c.source);
    test::RunResult squashed = test::Run(WORDSQUASH, {dir / "source.asm", dir / "text.asm"});
    ASSERT_EQ(squashed.status, 0) << squashed.out;

    test::WriteFile(dir / "folded.asm",
                    "\tprocessor 6502\n\torg 0\n" + plain::FoldStrings(c.source));
    sim::Program folded = sim::Assemble(dasm_, dir, dir / "folded.asm");
    ASSERT_TRUE(folded.ok);
    const std::string expected = test::ReadFile(folded.binary);

    for (const Expander& expander : kExpanders) {
      for (long put : {0, 1}) {
        SCOPED_TRACE(std::string(expander.name) + (put ? ", sent to a routine" : ", stored"));
        sim::Program program = sim::Assemble(
            dasm_, dir, sim::Harness("expand_harness.asm"),
            {{"FAST", expander.fast}, {"PUT", put}, {"SIZE", static_cast<long>(expected.size())}});
        ASSERT_TRUE(program.ok);
        if (std::string(c.name) == "large vocabulary, full dictionary") {
          EXPECT_EQ(program.symbols.count("mostusedword159"), 1u);
        }
        const long out = program.symbols["sim_out"];
        const long size = static_cast<long>(expected.size());
        const long table = out + size;
        std::vector<sim::Range> changed = {{out, out + size},
                                           {0xF0, 0xF8},
                                           {0xE0, 0xE3},
                                           {table, table + 2 * program.symbols["sim_entries"]}};
        test::RunResult run = sim::Simulate(sim65_, program, 20'000'000 + sim::kPrepareCycles);
        std::string memory = sim::CheckedMemory(program, run, changed);
        if (memory.empty()) continue;
        EXPECT_EQ(test::FirstDifference(memory.substr(static_cast<size_t>(out), expected.size()),
                                        expected),
                  -1);
        EXPECT_EQ(sim::Word(memory, 0xF0), sim::Word(memory, 0xF2)) << "expandsrc";
        EXPECT_EQ(sim::Word(memory, 0xF2), program.symbols["sim_textend"]) << "expandend";
        if (!put) {
          EXPECT_EQ(sim::Word(memory, 0xF6), out + size) << "expanddst";
        }
      }
    }
  }
}

}  // namespace
