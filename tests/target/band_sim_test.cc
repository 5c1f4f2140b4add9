// The band routine of target/ run in the 6502 simulator on band files that
// spriteslice writes: for every sprite k it must bring back bytes 18 to 47
// and 63 of the source's block k into a block of its own, and leave every
// other byte of the block, and of the memory, as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim65_util.h"
#include "test_util.h"

namespace {

class TargetBandTest : public sim::SimTest {};

TEST_F(TargetBandTest, BringsBackEverySpriteOfTheSource) {
  static const struct {
    const char* name;
    std::string blocks;
  } kCases[] = {
      {"samples/sprites.bin", test::ReadFile(SAMPLES_DIR "/sprites.bin")},
      {"one sprite", test::RandomBytes(64, 256, 1)},
      {"256 sprites", test::RandomBytes(256 * 64, 256, 2)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.blocks.size() % 64, 0u);
    const long count = static_cast<long>(c.blocks.size() / 64);
    ASSERT_GT(count, 0);
    test::TempDir dir;
    test::WriteFile(dir / "sprites.bin", c.blocks);
    ASSERT_EQ(test::Run(SPRITESLICE, {dir / "sprites.bin", dir / "sprites.band"}).status, 0);
    sim::Program program =
        sim::Assemble(dasm_, dir, sim::Harness("band_harness.asm"), {{"COUNT", count}});
    ASSERT_TRUE(program.ok);
    const long out = program.symbols["sim_out"];
    std::vector<sim::Range> changed = {{0xE0, 0xE1}, {0xF0, 0xF7}};
    for (long k = 0; k < count; ++k) {
      changed.push_back({out + 64 * k + 18, out + 64 * k + 48});
      changed.push_back({out + 64 * k + 63, out + 64 * k + 64});
    }
    test::RunResult run = sim::Simulate(sim65_, program, 5000 * count + sim::kPrepareCycles);
    std::string memory = sim::CheckedMemory(program, run, changed);
    if (memory.empty()) continue;
    int wrong = 0;
    for (long k = 0; k < count; ++k) {
      for (long j = 18; j < 64; j = j == 47 ? 63 : j + 1) {
        const size_t i = static_cast<size_t>(64 * k + j);
        if (memory[static_cast<size_t>(out) + i] != c.blocks[i] && ++wrong <= 8) {
          ADD_FAILURE() << "sprite " << k << ", byte " << j;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
