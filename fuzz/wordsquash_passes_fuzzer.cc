// Runs both passes of wordsquash on arbitrary bytes and checks the console
// report, the rewritten text, the tables, the flaw lines and the count of
// flaws that decides the exit status against the plain model. The first input
// byte picks the window size in which the passes read the source.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core_run.h"
#include "plain_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const size_t window = bytes[0] < 200 ? size_t{1} + bytes[0] : SIZE_MAX;
  const std::string source(reinterpret_cast<const char*>(bytes + 1), size - 1);
  test::CoreRun run = test::RunCore(source, window);
  if (run.counted != wordsquash::PassResult::kOk || run.rewritten != wordsquash::PassResult::kOk) {
    abort();
  }
  plain::Run expected = plain::Wordsquash(source);
  if (run.report != expected.report || run.text != expected.text || run.tables != expected.tables ||
      run.flaws != expected.flaws || (run.notes.flaws.total() > 0 ? 3 : 0) != expected.status ||
      run.stats->bytes != static_cast<int64_t>(source.size()) ||
      run.notes.bytes != run.stats->bytes) {
    abort();
  }
  return 0;
}
