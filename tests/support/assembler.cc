/*
 * Asks the shell where tools are, and turns a symbol listing into a map from label to number.
 */
#include "assembler.h"

#include <cstdlib>
#include <sstream>

#include "test_util.h"

namespace test {

std::string FindCommand(const std::string& name) {
  RunResult r = Run("/bin/sh", {"-c", "command -v " + name});
  std::string path = r.out.substr(0, r.out.find('\n'));
  return r.status == 0 ? path : "";
}

bool MissingToolFails() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::map<std::string, long> ReadSymbols(const std::string& path) {
  std::map<std::string, long> symbols;
  std::istringstream lines(ReadFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    // "label  address-in-hex  ...", after a header line of dashes.
    std::istringstream fields(line);
    std::string label;
    std::string address;
    // Blank and one-field lines fail the extraction and are skipped.
    if (fields >> label >> address && label != "---") {
      // Read as base 16 without needing a prefix, so "1000" gives 4096; a repeated label keeps its
      // last value.
      symbols[label] = std::strtol(address.c_str(), nullptr, 16);
    }
  }
  return symbols;
}

}  // namespace test
