// Runs both passes of wordsquash on arbitrary bytes and checks the console
// report, the rewritten text, the tables, the flaw lines and the count of
// flaws that decides the exit status against the plain model. The first input
// byte picks the window size in which the passes read the source, and whether
// the rewrite writes through the smallest buffer or one as large as the
// program's.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "wordsquash_model.h"
#include "wordsquash_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const size_t window = bytes[0] < 200 ? size_t{1} + bytes[0] : SIZE_MAX;
  const size_t capacity = bytes[0] % 2 ? streams::kIoBufferSize : wordsquash::kMinRewriteBuffer;
  // The core reads libFuzzer's own bytes, which end where its allocation does.
  const std::string_view source(reinterpret_cast<const char*>(bytes + 1), size - 1);
  test::CoreRun run = test::RunCore(source, {.window = window, .capacity = capacity});
  FUZZ_CHECK(run.counted == wordsquash::PassStatus::kOk);
  FUZZ_CHECK(run.rewritten == wordsquash::PassStatus::kOk);
  plain::Run expected = plain::Wordsquash(std::string(source));
  FUZZ_CHECK_SAME(run.report, expected.report);
  FUZZ_CHECK_SAME(run.text, expected.text);
  FUZZ_CHECK_SAME(run.tables, expected.tables);
  FUZZ_CHECK_SAME(run.flaws, expected.flaws);
  FUZZ_CHECK((run.notes.flaws.total() > 0 ? 3 : 0) == expected.status);
  FUZZ_CHECK(run.stats->bytes == static_cast<int64_t>(source.size()));
  FUZZ_CHECK(run.notes.bytes == run.stats->bytes);
  return 0;
}
