// The word expander of target/ run in the 6502 simulator on what wordsquash
// writes: the text it expands must be the source assembled with its strings
// folded to upper case and its joiners dropped, byte for byte, whether it
// stores the characters itself or sends them to a routine, and it must write
// nothing else but its table.
#include <gtest/gtest.h>

#include <map>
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

class TargetExpandTest : public sim::SimTest {
 protected:
  // Expands text.asm of `dir`, a destination of wordsquash, with `expander`
  // in the harness, stored or sent to a routine (`put`), `gap` bytes before
  // the text and `outgap` between the program and the output, and checks
  // the text against `expected`, the pointers it leaves and every other
  // byte of the memory. Returns the harness's symbols.
  std::map<std::string, long> ExpectExpanded(const test::TempDir& dir, const std::string& expected,
                                             const Expander& expander, long put, long gap = 0,
                                             long outgap = 0) {
    const long size = static_cast<long>(expected.size());
    sim::Program program = sim::Assemble(
        dasm_, dir, sim::Harness("expand_harness.asm"),
        {{"FAST", expander.fast}, {"PUT", put}, {"SIZE", size}, {"GAP", gap}, {"OUTGAP", outgap}});
    if (!program.ok) return {};
    const long out = program.symbols["sim_out"];
    const long table = out + size;
    std::vector<sim::Range> changed = {{out, out + size},
                                       {0xF0, 0xF8},
                                       {0xE0, 0xE3},
                                       {table, table + 2 * program.symbols["sim_entries"]}};
    test::RunResult run = sim::Simulate(sim65_, program, 20'000'000 + sim::kPrepareCycles);
    std::string memory = sim::CheckedMemory(program, run, changed);
    if (memory.empty()) return program.symbols;
    EXPECT_EQ(
        test::FirstDifference(memory.substr(static_cast<size_t>(out), expected.size()), expected),
        -1);
    EXPECT_EQ(sim::Word(memory, 0xF0), sim::Word(memory, 0xF2)) << "expandsrc";
    EXPECT_EQ(sim::Word(memory, 0xF2), program.symbols["sim_textend"]) << "expandend";
    if (!put) {
      EXPECT_EQ(sim::Word(memory, 0xF6), out + size) << "expanddst";
    }
    return program.symbols;
  }

  // Writes `source` and what wordsquash makes of it to `dir`: the expected
  // text, the source assembled with its strings folded.
  std::string Squash(const test::TempDir& dir, const std::string& source) {
    test::WriteFile(dir / "source.asm", source);
    test::RunResult squashed = test::Run(WORDSQUASH, {dir / "source.asm", dir / "text.asm"});
    EXPECT_EQ(squashed.status, 0) << squashed.out;
    std::string folded_source = "\tprocessor 6502\n\torg 0\n";
    folded_source += plain::FoldStrings(source);
    test::WriteFile(dir / "folded.asm", folded_source);
    sim::Program folded = sim::Assemble(dasm_, dir, dir / "folded.asm");
    EXPECT_TRUE(folded.ok);
    return folded.ok ? test::ReadFile(folded.binary) : "";
  }
};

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
    const std::string expected = Squash(dir, c.source);
    if (HasFailure()) return;
    for (const Expander& expander : kExpanders) {
      for (long put : {0, 1}) {
        SCOPED_TRACE(std::string(expander.name) + (put ? ", sent to a routine" : ", stored"));
        std::map<std::string, long> symbols = ExpectExpanded(dir, expected, expander, put);
        if (std::string(c.name) == "large vocabulary, full dictionary") {
          EXPECT_EQ(symbols.count("mostusedword159"), 1u);
        }
      }
    }
  }
}

// The text moved against the pages. Its lines of 14 bytes, a word code
// beside another, beside a character and beside the terminating 0, slide
// over the page boundaries by one byte a step, for 14 steps from a text
// that starts a page, so that each of their bytes falls once on the last
// byte of a page and once on the first; then the text ends a page, and
// ends one byte before and after one; and the empty text does the same. The
// output moves against the text at each step.
TEST_F(TargetExpandTest, ExpandsWhereverTheTextFallsAgainstThePages) {
  std::string lines;
  for (int line = 0; line < 24; ++line) {
    lines += "l";
    lines += std::to_string(line);
    lines += ": dc.b \"Sky+sea,sky. To windswept headlands to\",0\n";
  }
  for (const std::string& source : {lines, std::string()}) {
    SCOPED_TRACE(source.empty() ? "no text" : "24 lines");
    test::TempDir dir;
    const std::string expected = Squash(dir, source);
    if (HasFailure()) return;
    for (const Expander& expander : kExpanders) {
      for (long put : {0, 1}) {
        SCOPED_TRACE(std::string(expander.name) + (put ? ", sent to a routine" : ", stored"));
        const std::map<std::string, long> at0 = ExpectExpanded(dir, expected, expander, put);
        if (at0.empty()) return;
        const long starts = (256 - at0.at("sim_text") % 256) % 256;  // the gap that starts a page
        const long ends = (256 - at0.at("sim_textend") % 256) % 256;
        std::vector<long> gaps = {ends + 255, ends + 256, ends + 257};
        if (!source.empty()) {
          for (long step = 0; step < 14; ++step) gaps.push_back(starts + step);
        }
        for (long gap : gaps) {
          SCOPED_TRACE("gap " + std::to_string(gap));
          ExpectExpanded(dir, expected, expander, put, gap, gap * 37 % 256);
        }
      }
    }
  }
}

}  // namespace
