// Helpers shared by the tests: running a built program, temporary folders and
// whole-file reads and writes.
#ifndef TESTS_TEST_UTIL_H_
#define TESTS_TEST_UTIL_H_

#include <string>
#include <vector>

namespace test {

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// Runs `program` with `args` (argv[1] on), standard input from /dev/null,
// and waits for it.
RunResult Run(const std::string& program, const std::vector<std::string>& args);

// A fresh folder below the system's temporary folder, removed with its
// content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool Exists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Deterministic pseudo-random bytes, each below `alphabet` (1 to 256): a small
// alphabet gives many runs, the full one gives noise.
std::string RandomBytes(size_t size, unsigned alphabet, unsigned seed);

// Offset of the first byte where `a` and `b` differ, or -1 when equal; for
// failure messages that point at the fault.
long FirstDifference(const std::string& a, const std::string& b);

}  // namespace test

#endif  // TESTS_TEST_UTIL_H_
