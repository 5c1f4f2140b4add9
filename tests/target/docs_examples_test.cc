// Every assembler example of target/README.md, README.md and doc/ (a fenced
// block marked asm) must assemble and run as written: each is a whole
// program of target/sim65_machine.asm, assembled with dasm next to the data
// it includes as the converters write them from samples/, run in sim65 with
// the packed picture as its standard input, and what it writes is held to
// what the routine it includes must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "sim65_util.h"
#include "test_util.h"
#include "wordsquash_model.h"

namespace {

// The label that the example loads into `pointer` with lda #< and sta.
std::string LabelStoredIn(const std::string& example, const std::string& pointer) {
  std::smatch m;
  std::regex load("lda #<(\\w+)[^\\n]*\\n\\s*sta " + pointer + "\\b");
  return std::regex_search(example, m, load) ? m[1].str() : "";
}

bool Includes(const std::string& example, const std::string& file) {
  return example.find("include \"" + file + "\"") != std::string::npos;
}

class TargetDocsTest : public sim::SimTest {};

TEST_F(TargetDocsTest, EveryAsmExampleAssemblesAndRuns) {
  std::vector<sim::Example> examples =
      sim::AsmBlocks(PROJECT_DIR "/target/README.md", "target/README.md");
  ASSERT_FALSE(examples.empty()) << "target/README.md shows no program";
  for (sim::Example& e : sim::AsmBlocks(PROJECT_DIR "/README.md", "README.md"))
    examples.push_back(e);
  for (const auto& entry : std::filesystem::directory_iterator(PROJECT_DIR "/doc")) {
    if (entry.path().extension() != ".md") continue;
    for (sim::Example& e :
         sim::AsmBlocks(entry.path().string(), "doc/" + entry.path().filename().string()))
      examples.push_back(e);
  }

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
  // The text the expanders must give: the source with its strings folded.
  test::WriteFile(dir / "folded.asm", "\tprocessor 6502\n\torg 0\n" + plain::FoldStrings(source));
  sim::Program folded = sim::Assemble(dasm_, dir, dir / "folded.asm");
  ASSERT_TRUE(folded.ok);
  const std::string folded_text = test::ReadFile(folded.binary);
  const std::string level1 = test::ReadFile(SAMPLES_DIR "/level1.pic");
  const std::string sprites = test::ReadFile(SAMPLES_DIR "/sprites.bin");

  for (const sim::Example& example : examples) {
    SCOPED_TRACE(example.where);
    const std::string& text = example.text;
    ASSERT_TRUE(Includes(text, "sim65_machine.asm")) << "not a program of the sim65 machine";
    test::WriteFile(dir / "main.asm", text);
    sim::Program program = sim::Assemble(dasm_, dir, dir / "main.asm");
    ASSERT_TRUE(program.ok);
    EXPECT_EQ(program.log.find("INFO:"), std::string::npos) << "labels move: " << program.log;
    // As a user runs it: sim65 main.bin <level1.pck.
    test::RunResult run = test::Run("/bin/sh", {"-c", "exec \"$0\" -x 20000000 \"$1\" <\"$2\"",
                                                sim65_, program.binary, dir / "level1.pck"});
    ASSERT_EQ(run.status, 0) << run.err;

    if (Includes(text, "depack_fast.asm") || Includes(text, "depack_small.asm")) {
      ASSERT_NE(text.find("incbin \"level1.pck\""), std::string::npos) << "unpacks what?";
      EXPECT_EQ(test::FirstDifference(run.out, level1), -1);
    } else if (Includes(text, "depack_stream.asm")) {
      ASSERT_NE(text.find("depackget = readbyte"), std::string::npos) << "reads what?";
      EXPECT_EQ(test::FirstDifference(run.out, level1), -1);
    } else if (Includes(text, "expand_words.asm") || Includes(text, "expand_fast.asm")) {
      const std::string from = LabelStoredIn(text, "expandsrc");
      const std::string to = LabelStoredIn(text, "expandend");
      ASSERT_TRUE(folded.symbols.count(from) && folded.symbols.count(to)) << from << " " << to;
      const std::string expected =
          folded_text.substr(static_cast<size_t>(folded.symbols[from]),
                             static_cast<size_t>(folded.symbols[to] - folded.symbols[from]));
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(test::FirstDifference(run.out, expected), -1);
    } else if (Includes(text, "sprite_band.asm")) {
      std::smatch m;
      ASSERT_TRUE(
          std::regex_search(text, m, std::regex("lda #(\\d+)[^\\n]*\\n\\s*jsr spriteband")));
      const size_t k = std::stoul(m[1].str());
      // The block as the program holds it (the file is its header and then
      // the memory from the load address), with the sprite's band bytes.
      const std::string file = test::ReadFile(program.binary);
      const long load = static_cast<unsigned char>(file[8]) | static_cast<unsigned char>(file[9])
                                                                  << 8;
      const std::string block_label = LabelStoredIn(text, "bandblock");
      ASSERT_TRUE(program.symbols.count(block_label)) << block_label;
      std::string expected =
          file.substr(static_cast<size_t>(program.symbols[block_label] - load + 12), 64);
      expected.replace(18, 30, sprites, 64 * k + 18, 30);
      expected[63] = sprites[64 * k + 63];
      EXPECT_EQ(run.out, expected);
    } else {
      ADD_FAILURE() << "an example of no routine that this test knows";
    }
  }
}

}  // namespace
