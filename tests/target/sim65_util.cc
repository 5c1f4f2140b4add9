#include "sim65_util.h"

#include <cstdlib>

#include "support/assembler.h"

namespace sim {

void SimTest::SetUp() {
  dasm_ = test::FindCommand("dasm");
  sim65_ = test::FindCommand("sim65");
  std::string missing = dasm_.empty() ? "dasm" : sim65_.empty() ? "sim65" : "";
  if (missing.empty()) return;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") FAIL() << missing << " is not installed";
  GTEST_SKIP() << missing << " is not installed";
}

std::string Harness(const std::string& name) { return HARNESS_DIR "/" + name; }

Program Assemble(const std::string& dasm, const test::TempDir& dir, const std::string& path,
                 const Defines& defines) {
  Program p;
  p.binary = dir / "program.bin";
  std::vector<std::string> args = {path,
                                   "-o" + p.binary,
                                   "-f3",
                                   "-s" + (dir / "program.sym"),
                                   "-I" + dir.path(),
                                   "-I" TARGET_DIR,
                                   "-I" HARNESS_DIR,
                                   "-v0"};
  for (const auto& [name, value] : defines)
    args.push_back("-D" + name + "=" + std::to_string(value));
  test::RunResult r = test::Run(dasm, args);
  p.log = r.out + r.err;
  EXPECT_EQ(r.status, 0) << p.log;
  EXPECT_EQ(p.log.find("unable to open"), std::string::npos) << p.log;
  if (r.status != 0 || p.log.find("unable to open") != std::string::npos) return p;
  p.symbols = test::ReadSymbols(dir / "program.sym");
  p.ok = true;
  return p;
}

test::RunResult Simulate(const std::string& sim65, const Program& program, long cycle_limit) {
  return test::Run(sim65, {"-x", std::to_string(cycle_limit), program.binary});
}

}  // namespace sim
