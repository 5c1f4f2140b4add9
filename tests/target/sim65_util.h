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

#include "support/test_util.h"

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

// Runs `program` in sim65, stopped after `cycle_limit` cycles (status 126):
// its standard output and exit status.
test::RunResult Simulate(const std::string& sim65, const Program& program, long cycle_limit);

}  // namespace sim

#endif  // TESTS_TARGET_SIM65_UTIL_H_
