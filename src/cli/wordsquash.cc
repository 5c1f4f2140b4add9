// wordsquash <src> <dest>: packs the words inside the strings of an assembler
// source into one-byte codes of a dictionary of the most used words, and
// appends the dictionary as assembler data. The source is read twice: once to
// count the words and print the report, once to rewrite it; so it must be a
// regular file that does not change in between. The flaws that the rewrite
// finds are listed after the report.
#include "byte_io.h"
#include "destination.h"
#include "entry.h"
#include "files.h"
#include "passes.h"
#include "word_table.h"

namespace {

enum class Outcome {
  kDone,
  kUsage,
  kSourceOpen,
  kSourceRead,
  kDestinationOpen,
  kDestinationWrite,
  kFlawed,       // the flaw lines have been printed
  kConsoleLost,  // the destination is complete, but the console lost a line
};

// Every message and exit status of the program, in one place.
int Finish(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDone:
      return 0;
    case Outcome::kUsage:
      sys::Print("Usage: wordsquash <src> <dest>\n");
      return 1;
    case Outcome::kSourceOpen:
      sys::Print("Inputfile open error\n");
      return 2;
    case Outcome::kSourceRead:
      sys::Print("Inputfile read error\n");
      return 2;
    case Outcome::kDestinationOpen:
      sys::Print("outputfile open error\n");
      return 2;
    case Outcome::kDestinationWrite:
      sys::Print("outputfile write error\n");
      return 2;
    case Outcome::kFlawed:
      return 3;
    case Outcome::kConsoleLost:
      return 2;  // nowhere is left to say so
  }
  return 2;  // not reached: the switch names every outcome
}

streams::IoBuffer in_buffer;
streams::IoBuffer out_buffer;
uint8_t report_buffer[16 * 1024];
wordsquash::Statistics stats;
wordsquash::Dictionary dictionary;
wordsquash::RewriteNotes notes;

Outcome Run(int argc, sys::PathChar** argv) {
  using wordsquash::PassStatus;
  if (argc < 3) return Outcome::kUsage;
  const sys::PathChar* source_path = argv[1];
  const sys::PathChar* destination_path = argv[2];

  sys::FileIdentity counted_file;
  PassStatus counted;
  {
    sys::FileCloser source_file(sys::OpenRegularSource(source_path, &counted_file));
    if (!source_file.get().is_open()) return Outcome::kSourceOpen;
    // Where words land in the word index changes from run to run, so that no
    // source can be made to crowd them into one place; the output does not
    // depend on it.
    stats.table.Seed(wordsquash::DrawSeed());
    sys::FileSource source(source_file.get(), &in_buffer);
    streams::Reader reader(source);
    counted = wordsquash::CountWords(reader, &stats);
  }
  if (counted != PassStatus::kOk) return Outcome::kSourceRead;

  wordsquash::ChooseDictionary(stats.table, &dictionary);
  // A report that the console loses (a closed pipe, a full device) does not
  // stop the run: the destination is written all the same, and the status
  // tells of the loss at the end.
  sys::FileSink console(sys::StandardOutput());
  streams::Writer report(console, report_buffer, sizeof report_buffer);
  wordsquash::WriteReport(stats, dictionary, report);
  report.Flush();

  // The source is opened again before the destination is created, so that a
  // destination that is the source itself is refused before it is truncated,
  // and a source changed since the count makes no destination.
  sys::FileIdentity rewritten_file;
  sys::FileCloser source_file(sys::OpenRegularSource(source_path, &rewritten_file));
  if (!source_file.get().is_open()) return Outcome::kSourceOpen;
  if (rewritten_file != counted_file) return Outcome::kSourceRead;
  // Watched from here on: a failure or a signal removes it.
  sys::File destination_file = sys::OpenDestination(destination_path, source_file.get());
  if (!destination_file.is_open()) return Outcome::kDestinationOpen;
  sys::FileSource source(source_file.get(), &in_buffer);
  streams::Reader reader(source);
  sys::DestinationSink destination(destination_file);
  streams::Writer writer(destination, &out_buffer);
  PassStatus rewritten = wordsquash::RewriteText(reader, dictionary, writer, &notes);
  // The same bytes as the count, or the dictionary may not fit the text.
  if (rewritten == PassStatus::kOk && notes.bytes != stats.bytes)
    rewritten = PassStatus::kReadError;
  if (rewritten == PassStatus::kOk) wordsquash::AppendTables(dictionary, writer);
  bool written = writer.Finish();
  source_file.Close();
  if (rewritten != PassStatus::kOk || !written) {
    // What was written is a part of the output that looks like the whole.
    sys::RemoveDestination();
    return rewritten == PassStatus::kReadError ? Outcome::kSourceRead : Outcome::kDestinationWrite;
  }
  sys::KeepDestination();
  if (notes.flaws.total() > 0) {
    wordsquash::WriteFlaws(notes.flaws, report);
    report.Flush();
    return Outcome::kFlawed;
  }
  return report.failed() ? Outcome::kConsoleLost : Outcome::kDone;
}

}  // namespace

int ProgramMain(int argc, sys::PathChar** argv) { return Finish(Run(argc, argv)); }
