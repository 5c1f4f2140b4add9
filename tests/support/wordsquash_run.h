// Runs the passes of wordsquash in memory, the way the program runs them on
// files, for the tests and the fuzz targets.
#ifndef SUPPORT_WORDSQUASH_RUN_H_
#define SUPPORT_WORDSQUASH_RUN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_io.h"
#include "byte_streams.h"
#include "passes.h"
#include "word_table.h"

namespace test {

struct CoreRun {
  wordsquash::PassStatus counted = wordsquash::PassStatus::kOk;
  wordsquash::PassStatus rewritten = wordsquash::PassStatus::kOk;
  std::string report;
  std::string text;    // rewritten source
  std::string tables;  // appended dictionary lines and length table
  std::string flaws;   // the flaw lines that the program prints after the report
  std::unique_ptr<wordsquash::Statistics> stats = std::make_unique<wordsquash::Statistics>();
  std::unique_ptr<wordsquash::Dictionary> dictionary = std::make_unique<wordsquash::Dictionary>();
  wordsquash::RewriteNotes notes;
};

// How RunCore reads and writes; the defaults read the source in one window
// and write through the smallest buffer the rewrite accepts.
struct CoreOptions {
  // The source comes in windows of this many bytes, each ending at a guard
  // page, so that a read past it crashes.
  size_t window = SIZE_MAX;
  // This many bytes into each pass, the source fails.
  size_t fail_at = SIZE_MAX;
  // The word hash's keys, which must not change the result.
  wordsquash::HashSeed seed = wordsquash::kFixedSeed;
  // The writers' buffer: by default the smallest the rewrite accepts, so that
  // both passes cross their refills; one as large as the program's lets the
  // rewrite take runs of many lines at once.
  size_t capacity = wordsquash::kMinRewriteBuffer;
};

// Both passes over `source`, as `options` say.
inline CoreRun RunCore(std::string_view source, const CoreOptions& options = {}) {
  CoreRun run;
  run.stats->table.Seed(options.seed);
  {
    streams::MemorySource memory(source.data(), source.size(), options.window);
    FailingSource failing(memory, options.fail_at);
    GuardedSource guarded(failing, source.empty() ? 1 : source.size());
    streams::Reader reader(guarded);
    run.counted = wordsquash::CountWords(reader, run.stats.get());
  }
  wordsquash::ChooseDictionary(run.stats->table, run.dictionary.get());
  std::vector<uint8_t> storage(options.capacity);
  uint8_t* buffer = storage.data();
  {
    StringSink sink(&run.report);
    streams::Writer writer(sink, buffer, options.capacity);
    wordsquash::WriteReport(*run.stats, *run.dictionary, writer);
    writer.Finish();
  }
  {
    streams::MemorySource memory(source.data(), source.size(), options.window);
    FailingSource failing(memory, options.fail_at);
    GuardedSource guarded(failing, source.empty() ? 1 : source.size());
    streams::Reader reader(guarded);
    StringSink sink(&run.text);
    streams::Writer writer(sink, buffer, options.capacity);
    run.rewritten = wordsquash::RewriteText(reader, *run.dictionary, writer, &run.notes);
    writer.Finish();
  }
  {
    StringSink sink(&run.flaws);
    streams::Writer writer(sink, buffer, options.capacity);
    wordsquash::WriteFlaws(run.notes.flaws, writer);
    writer.Finish();
  }
  {
    StringSink sink(&run.tables);
    streams::Writer writer(sink, buffer, options.capacity);
    wordsquash::AppendTables(*run.dictionary, writer);
    writer.Finish();
  }
  return run;
}

}  // namespace test

#endif  // SUPPORT_WORDSQUASH_RUN_H_
