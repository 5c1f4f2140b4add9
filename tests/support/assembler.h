// What the tests that assemble with dasm share: finding a tool on the PATH,
// and reading the symbol file that dasm writes with -s.
#ifndef SUPPORT_ASSEMBLER_H_
#define SUPPORT_ASSEMBLER_H_

#include <map>
#include <string>

namespace test {

// The path of the command `name` as the shell finds it, or empty when it is
// not installed.
std::string FindCommand(const std::string& name);

// Every label of a dasm symbol file with its value.
std::map<std::string, long> ReadSymbols(const std::string& path);

}  // namespace test

#endif  // SUPPORT_ASSEMBLER_H_
