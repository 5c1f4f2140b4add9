// wordsquash <src> <dest>: packs the words inside the strings of an assembler
// source into one-byte codes of a dictionary of the most used words, and
// appends the dictionary as assembler data. The source is read twice: once to
// count the words and print the report, once to rewrite it; so it must be a
// regular file that does not change in between. The flaws that the rewrite
// finds are listed after the report.
#include "entry.h"
#include "files.h"
#include "passes.h"
#include "shell.h"
#include "word_table.h"

namespace {

using shell::Outcome;
using wordsquash::PassStatus;

// The program's only storage; the count reads through the rewrite's source
// buffer.
shell::StreamBuffers buffers;
uint8_t report_buffer[16 * 1024];
wordsquash::Statistics stats;
wordsquash::Dictionary dictionary;
wordsquash::RewriteNotes notes;
// A report that the console loses (a closed pipe, a full device) does not
// stop the run: the destination is written all the same, the flaws are not
// listed after it, and the status tells of the loss at the end.
bool report_lost = false;

// Counts the words, chooses the dictionary and prints the report, then opens
// the source again for the rewrite. It is opened again before the
// destination is created, so that a destination that is the source itself
// is refused before it is truncated, and a source changed since the count
// makes no destination.
Outcome CountWords(const sys::PathChar* path, const sys::PathChar*, sys::File* source) {
  sys::FileIdentity counted_file;
  PassStatus counted;
  {
    sys::FileCloser file(sys::OpenRegularSource(path, &counted_file));
    if (!file.get().is_open()) return Outcome::kSourceOpen;
    // Where words land in the word index changes from run to run, so that no
    // source can be made to crowd them into one place; the output does not
    // depend on it.
    stats.table.Seed(wordsquash::DrawSeed());
    sys::FileSource bytes(file.get(), &buffers.source);
    streams::Reader reader(bytes);
    counted = wordsquash::CountWords(reader, &stats);
  }
  if (counted != PassStatus::kOk) return Outcome::kSourceRead;
  wordsquash::ChooseDictionary(stats.table, &dictionary);
  sys::FileSink console(sys::StandardOutput());
  streams::Writer report(console, report_buffer, sizeof report_buffer);
  wordsquash::WriteReport(stats, dictionary, report);
  report.Flush();
  report_lost = report.failed();

  sys::FileIdentity rewritten_file;
  *source = sys::OpenRegularSource(path, &rewritten_file);
  if (!source->is_open()) return Outcome::kSourceOpen;
  return rewritten_file == counted_file ? Outcome::kDone : Outcome::kSourceRead;
}

Outcome Rewrite(streams::Reader& in, streams::Writer& out) {
  PassStatus rewritten = wordsquash::RewriteText(in, dictionary, out, &notes);
  // The same bytes as the count, or the dictionary may not fit the text.
  if (rewritten == PassStatus::kOk && notes.bytes != stats.bytes) return Outcome::kSourceRead;
  if (rewritten == PassStatus::kReadError) return Outcome::kSourceRead;
  if (rewritten != PassStatus::kOk) return Outcome::kDestinationWrite;
  wordsquash::AppendTables(dictionary, out);
  return Outcome::kDone;
}

Outcome Write(const sys::PathChar* path, sys::FileCloser* source) {
  return shell::WriteStream(path, source->get(), &buffers, Rewrite);
}

Outcome ListFlaws() {
  if (notes.flaws.total() == 0) return report_lost ? Outcome::kConsoleLost : Outcome::kDone;
  if (!report_lost) {
    sys::FileSink console(sys::StandardOutput());
    streams::Writer list(console, report_buffer, sizeof report_buffer);
    wordsquash::WriteFlaws(notes.flaws, list);
    list.Flush();
  }
  return Outcome::kFlawed;
}

}  // namespace

int ProgramMain(int argc, sys::PathChar** argv) {
  return shell::Run(argc, argv, {"wordsquash", CountWords, Write, ListFlaws});
}
