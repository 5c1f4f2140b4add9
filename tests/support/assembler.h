// What the tests that run outside tools share: finding a tool on the PATH,
// the rule for one that is missing, and reading the symbol file that dasm
// writes with -s.
#ifndef SUPPORT_ASSEMBLER_H_
#define SUPPORT_ASSEMBLER_H_

#include <map>
#include <string>

namespace test {

// The path of the command `name` as the shell finds it, or empty when it is
// not installed.
std::string FindCommand(const std::string& name);

// True when a test that finds a tool missing must fail rather than skip:
// under CI=true, which the test command sets, every tool is installed.
bool MissingToolFails();

}  // namespace test

// Ends the test when `tool` (a name, for the message) is not `installed`:
// skipped, or failed under CI=true. For use in a test body or SetUp().
#define TEST_REQUIRE_TOOL(installed, tool)                                     \
  do {                                                                         \
    if (!(installed)) {                                                        \
      if (::test::MissingToolFails()) FAIL() << (tool) << " is not installed"; \
      GTEST_SKIP() << (tool) << " is not installed";                           \
    }                                                                          \
  } while (0)

namespace test {

// Every label of a dasm symbol file with its value.
std::map<std::string, long> ReadSymbols(const std::string& path);

}  // namespace test

#endif  // SUPPORT_ASSEMBLER_H_
