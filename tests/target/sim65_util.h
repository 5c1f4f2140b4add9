// Running the target-side routines of target/ in the 6502 simulator: a
// harness from tests/target is assembled with dasm in a temporary folder,
// next to the files it includes, and run in sim65.
#ifndef TESTS_TARGET_SIM65_UTIL_H_
#define TESTS_TARGET_SIM65_UTIL_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "test_util.h"

namespace sim {

// A test that needs dasm and sim65: skipped where either is missing, failed
// instead when CI=true, so that CI never passes without running it.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string dasm_;
  std::string sim65_;
};

struct Program {
  bool ok = false;
  std::string binary;                   // the file sim65 loads
  std::map<std::string, long> symbols;  // every label, from dasm's symbol file
  std::string log;                      // what dasm printed
};

using Defines = std::vector<std::pair<std::string, long>>;

// The path of a harness in tests/target.
std::string Harness(const std::string& name);

// Assembles the dasm source at `path` into `dir`, with `dir` and target/ on
// the include path and each of `defines` set as a symbol. Adds a failure and
// returns ok = false when dasm fails or names a file it could not open,
// which it reports with status 0.
Program Assemble(const std::string& dasm, const test::TempDir& dir, const std::string& path,
                 const Defines& defines = {});

// squashimg's stream for `data`, written by the built program (SQUASHIMG).
std::string Pack(const std::string& data);

// Runs `program` in sim65, stopped after `cycle_limit` cycles (status 126):
// its standard output and exit status.
test::RunResult Simulate(const std::string& sim65, const Program& program, long cycle_limit);

// The cycles that sim_prepare of sim65.asm takes at most, to add to a limit.
constexpr long kPrepareCycles = 3'000'000;

// Addresses from `first` up to `end`, not included.
struct Range {
  long first;
  long end;
};

// The 64 KiB that a harness which calls sim_prepare runs on: the program as
// sim65 loads it, $FF where it loads nothing, and the pattern of sim65.asm
// in the zero page from $09 up and in the ranges sim_fill1 and sim_fill2.
std::string InitialMemory(const Program& program);

// The memory that a run of a harness ending in sim_dump left, checked: the
// run ended with status 0 after the dump, the routine returned with the
// decimal flag clear (sim_flags), and every byte outside `changed` is as it
// was before the run, apart from the harness's own: the zero page up to
// $08, the stack and the page of sim65's parameters. Adds a failure where
// not; returns an empty string when there is no dump. `printed` receives what the run wrote
// before the dump.
std::string CheckedMemory(const Program& program, const test::RunResult& run,
                          const std::vector<Range>& changed, std::string* printed = nullptr);

// A little-endian word of `memory`.
long Word(const std::string& memory, long address);

// A fenced block of a Markdown file whose opening fence says asm.
struct Example {
  std::string where;  // file and line
  std::string text;
};

// The asm blocks of the Markdown file `path`, named `name` in `where`.
std::vector<Example> AsmBlocks(const std::string& path, const std::string& name);

}  // namespace sim

#endif  // TESTS_TARGET_SIM65_UTIL_H_
