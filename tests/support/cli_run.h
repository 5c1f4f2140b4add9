// For the command-line tests (GoogleTest binaries): a run of a built program
// that also checks what every run must do, write nothing on standard error.
#ifndef SUPPORT_CLI_RUN_H_
#define SUPPORT_CLI_RUN_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace test {

inline RunResult RunQuiet(const std::string& program, const std::vector<std::string>& args) {
  RunResult r = Run(program, args);
  EXPECT_EQ(r.err, "") << program << " wrote on standard error";
  return r;
}

}  // namespace test

#endif  // SUPPORT_CLI_RUN_H_
