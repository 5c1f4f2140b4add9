// Every assembler example of README.md and doc/ (a fenced block marked asm)
// must assemble and run as written: each is assembled with dasm into the
// machine of example_machine.asm, next to the data it includes as the
// converters write them from samples/, run in sim65 from its first byte,
// and what it unpacked, printed or copied is held to what the routine it
// includes must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "sim65_util.h"
#include "test_util.h"
#include "wordsquash_model.h"

namespace {

struct Example {
  std::string where;  // file and line
  std::string text;
};

// The fenced blocks of `path` whose opening fence says asm.
std::vector<Example> AsmBlocks(const std::string& path, const std::string& name) {
  std::vector<Example> blocks;
  const std::string text = test::ReadFile(path);
  size_t line = 1;
  bool in_block = false;
  Example current;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(at, end - at);
    if (!in_block && row == "```asm") {
      in_block = true;
      current = {name + ":" + std::to_string(line), ""};
    } else if (in_block && row.rfind("```", 0) == 0) {
      in_block = false;
      blocks.push_back(current);
    } else if (in_block) {
      current.text += row + "\n";
    }
    at = end + 1;
    ++line;
  }
  EXPECT_FALSE(in_block) << name << " ends inside a block";
  return blocks;
}

// The label that the example loads into `pointer` with lda #< and sta.
std::string LabelStoredIn(const std::string& example, const std::string& pointer) {
  std::smatch m;
  std::regex load("lda #<(\\w+)[^\\n]*\\n\\s*sta " + pointer + "\\b");
  return std::regex_search(example, m, load) ? m[1].str() : "";
}

class TargetDocsTest : public sim::SimTest {};

TEST_F(TargetDocsTest, EveryAsmExampleAssemblesAndRuns) {
  std::vector<Example> examples = AsmBlocks(PROJECT_DIR "/README.md", "README.md");
  for (const auto& entry : std::filesystem::directory_iterator(PROJECT_DIR "/doc")) {
    if (entry.path().extension() != ".md") continue;
    for (Example& e : AsmBlocks(entry.path().string(), "doc/" + entry.path().filename().string()))
      examples.push_back(e);
  }
  ASSERT_GE(examples.size(), 5u);

  // The data, converted from samples/ as a Makefile would.
  test::TempDir dir;
  for (const char* name : {"level1", "title", "noise"}) {
    ASSERT_EQ(test::Run(SQUASHIMG, {std::string(SAMPLES_DIR "/") + name + ".pic",
                                    dir / (std::string(name) + ".pck")})
                  .status,
              0);
  }
  const std::string source = test::ReadFile(SAMPLES_DIR "/text.asm");
  ASSERT_EQ(test::Run(WORDSQUASH, {SAMPLES_DIR "/text.asm", dir / "text.dict.asm"}).status, 0);
  ASSERT_EQ(test::Run(SPRITESLICE, {SAMPLES_DIR "/sprites.bin", dir / "sprites.band"}).status, 0);
  test::WriteFile(dir / "device.bin", test::ReadFile(dir / "level1.pck"));
  // The text the expanders must give: the source with its strings folded.
  test::WriteFile(dir / "folded.asm", "\tprocessor 6502\n\torg 0\n" + plain::FoldStrings(source));
  sim::Program folded = sim::Assemble(dasm_, dir, dir / "folded.asm");
  ASSERT_TRUE(folded.ok);
  const std::string folded_text = test::ReadFile(folded.binary);
  const std::string level1 = test::ReadFile(SAMPLES_DIR "/level1.pic");
  const std::string sprites = test::ReadFile(SAMPLES_DIR "/sprites.bin");

  for (const Example& example : examples) {
    SCOPED_TRACE(example.where);
    const std::string& text = example.text;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("\\borg \\$([0-9A-Fa-f]{4})"))) << "no org";
    test::WriteFile(dir / "example.asm", text);
    // On its own, with the machine's routines at made-up addresses: it must
    // say what processor it is for and define everything else itself.
    ASSERT_TRUE(
        sim::Assemble(dasm_, dir, dir / "example.asm", {{"chrout", 0xFF00}, {"readbyte", 0xFF03}})
            .ok);
    sim::Program program = sim::Assemble(dasm_, dir, sim::Harness("example_machine.asm"),
                                         {{"EXAMPLE", std::stol(m[1].str(), nullptr, 16)}});
    ASSERT_TRUE(program.ok);
    test::RunResult run = sim::Simulate(sim65_, program, 20'000'000 + sim::kPrepareCycles);
    std::string printed;
    // The example may write anywhere: only the flags it returns with are
    // checked here, and what it made below.
    std::string memory =
        sim::CheckedMemory(program, run, {{0x09, 0x100}, {0x300, 0xFFF0}}, &printed);
    if (memory.empty()) continue;
    auto symbol = [&program](const std::string& name) { return program.symbols[name]; };
    auto range = [&memory](long from, size_t size) {
      return memory.substr(static_cast<size_t>(from), size);
    };

    if (text.find("\"depack_fast.asm\"") != std::string::npos ||
        text.find("\"depack_small.asm\"") != std::string::npos) {
      ASSERT_NE(text.find("incbin \"level1.pck\""), std::string::npos) << "unpacks what?";
      const long end = sim::Word(memory, symbol("depackdst"));
      EXPECT_EQ(test::FirstDifference(range(end - static_cast<long>(level1.size()), level1.size()),
                                      level1),
                -1);
    } else if (text.find("\"depack_stream.asm\"") != std::string::npos) {
      ASSERT_NE(text.find("level1.pck"), std::string::npos) << "readbyte reads level1.pck";
      const long end = sim::Word(memory, symbol("streamdst"));
      EXPECT_EQ(end, sim::Word(memory, symbol("streamend")));
      EXPECT_EQ(test::FirstDifference(range(end - static_cast<long>(level1.size()), level1.size()),
                                      level1),
                -1);
    } else if (text.find("\"expand_words.asm\"") != std::string::npos ||
               text.find("\"expand_fast.asm\"") != std::string::npos) {
      const std::string from = LabelStoredIn(text, "expandsrc");
      const std::string to = LabelStoredIn(text, "expandend");
      ASSERT_TRUE(folded.symbols.count(from) && folded.symbols.count(to)) << from << " " << to;
      const std::string expected =
          folded_text.substr(static_cast<size_t>(folded.symbols[from]),
                             static_cast<size_t>(folded.symbols[to] - folded.symbols[from]));
      ASSERT_FALSE(expected.empty());
      if (text.find("expandput = chrout") != std::string::npos) {
        EXPECT_EQ(test::FirstDifference(printed, expected), -1);
      } else {
        const long end = sim::Word(memory, symbol("expanddst"));
        EXPECT_EQ(test::FirstDifference(
                      range(end - static_cast<long>(expected.size()), expected.size()), expected),
                  -1);
      }
    } else if (text.find("\"sprite_band.asm\"") != std::string::npos) {
      ASSERT_TRUE(
          std::regex_search(text, m, std::regex("lda #(\\d+)[^\\n]*\\n\\s*jsr spriteband")));
      const size_t k = std::stoul(m[1].str());
      const long block = sim::Word(memory, symbol("bandblock"));
      std::string expected = range(block, 64);             // the machine's pattern or $FF, and
      expected.replace(18, 30, sprites, 64 * k + 18, 30);  // the sprite's band bytes
      expected[63] = sprites[64 * k + 63];
      EXPECT_EQ(range(block, 64), expected);
      EXPECT_EQ(range(block, 18) + range(block + 48, 15), std::string(33, '\xFF'))
          << "the block's other bytes";
    } else {
      ADD_FAILURE() << "an example of no routine that this test knows";
    }
  }
}

}  // namespace
