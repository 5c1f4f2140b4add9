// Runs the passes of wordsquash in memory, the way the program runs them on
// files, for the tests and the fuzz targets.
#ifndef TESTS_WORDSQUASH_CORE_RUN_H_
#define TESTS_WORDSQUASH_CORE_RUN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/byte_io.h"
#include "wordsquash/passes.h"
#include "wordsquash/word_table.h"

namespace test {

struct CoreRun {
  wordsquash::PassResult counted = wordsquash::PassResult::kOk;
  wordsquash::PassResult rewritten = wordsquash::PassResult::kOk;
  std::string report;
  std::string text;    // rewritten source
  std::string tables;  // appended dictionary lines and length table
  std::string flaws;   // the flaw lines that the program prints after the report
  std::unique_ptr<wordsquash::Statistics> stats = std::make_unique<wordsquash::Statistics>();
  std::unique_ptr<wordsquash::Dictionary> dictionary = std::make_unique<wordsquash::Dictionary>();
  wordsquash::RewriteNotes notes;
};

// Both passes over `source`, read in windows of `window` bytes, written
// through a buffer of the smallest capacity the rewrite accepts, so that both
// cross their refills. `fail_at` bytes into each pass the source fails.
// `seed` gives the word hash's keys, which must not change the result.
inline CoreRun RunCore(const std::string& source, size_t window = SIZE_MAX,
                       size_t fail_at = SIZE_MAX,
                       const wordsquash::HashSeed& seed = wordsquash::kFixedSeed) {
  CoreRun run;
  run.stats->table.Seed(seed);
  {
    platform::MemorySource memory(source, window);
    platform::FailingSource failing(memory, fail_at);
    platform::Reader reader(failing);
    run.counted = wordsquash::CountWords(reader, run.stats.get());
  }
  wordsquash::ChooseDictionary(run.stats->table, run.dictionary.get());
  uint8_t buffer[wordsquash::kMinRewriteBuffer];
  {
    platform::StringSink sink(&run.report);
    platform::Writer writer(sink, buffer, sizeof buffer);
    wordsquash::WriteReport(*run.stats, *run.dictionary, writer);
    writer.Finish();
  }
  {
    platform::MemorySource memory(source, window);
    platform::FailingSource failing(memory, fail_at);
    platform::Reader reader(failing);
    platform::StringSink sink(&run.text);
    platform::Writer writer(sink, buffer, sizeof buffer);
    run.rewritten = wordsquash::RewriteText(reader, *run.dictionary, writer, &run.notes);
    writer.Finish();
  }
  {
    platform::StringSink sink(&run.flaws);
    platform::Writer writer(sink, buffer, sizeof buffer);
    wordsquash::WriteFlaws(run.notes.flaws, writer);
    writer.Finish();
  }
  {
    platform::StringSink sink(&run.tables);
    platform::Writer writer(sink, buffer, sizeof buffer);
    wordsquash::AppendTables(*run.dictionary, writer);
    writer.Finish();
  }
  return run;
}

}  // namespace test

#endif  // TESTS_WORDSQUASH_CORE_RUN_H_
