// wordsquash <src> <dest>: packs the words inside the strings of an assembler
// source into one-byte codes of a dictionary of the most used words, and
// appends the dictionary as assembler data. The source is read twice: once to
// count the words and print the report, once to rewrite it; so it must be a
// regular file that does not change in between. The flaws that the rewrite
// finds are listed after the report.
#include "platform/byte_io.h"
#include "platform/entry.h"
#include "platform/files.h"
#include "wordsquash/passes.h"
#include "wordsquash/word_table.h"

namespace {

enum class Outcome {
  kDone,
  kUsage,
  kSourceOpen,
  kSourceRead,
  kDestinationOpen,
  kDestinationWrite,
  kFlawed
};

// Every message and exit status of the program, in one place.
int Finish(Outcome outcome) {
  static const struct {
    const char* message;
    int status;
  } kEnds[] = {
      {"", 0},
      {"Usage: wordsquash <src> <dest>\n", 1},
      {"Inputfile open error\n", 2},
      {"Inputfile read error\n", 2},
      {"outputfile open error\n", 2},
      {"outputfile write error\n", 2},
      {"", 3},  // the flaw lines have been printed
  };
  const auto& end = kEnds[static_cast<int>(outcome)];
  platform::Print(end.message);
  return end.status;
}

platform::IoBlock in_block;
platform::IoBlock out_block;
uint8_t report_buffer[16 * 1024];
wordsquash::Statistics stats;
wordsquash::Dictionary dictionary;
wordsquash::RewriteNotes notes;

}  // namespace

int ProgramMain(int argc, platform::PathChar** argv) {
  using wordsquash::PassResult;
  if (argc < 3) return Finish(Outcome::kUsage);
  const platform::PathChar* source_path = argv[1];
  const platform::PathChar* destination_path = argv[2];

  platform::FileIdentity counted_file;
  platform::File source_file = platform::OpenRegularSource(source_path, &counted_file);
  if (!source_file.is_open()) return Finish(Outcome::kSourceOpen);
  // Where words land in the word index changes from run to run, so that no
  // source can be made to crowd them into one place; the output does not
  // depend on it.
  stats.table.Seed(wordsquash::DrawSeed());
  PassResult counted;
  {
    platform::FileSource source(source_file, &in_block);
    platform::Reader reader(source);
    counted = wordsquash::CountWords(reader, &stats);
  }
  platform::CloseSource(source_file);
  if (counted != PassResult::kOk) return Finish(Outcome::kSourceRead);

  wordsquash::ChooseDictionary(stats.table, &dictionary);
  platform::FileSink console(platform::StandardOutput());
  platform::Writer report(console, report_buffer, sizeof report_buffer);
  wordsquash::WriteReport(stats, dictionary, report);
  report.Flush();

  // The source is opened again before the destination is created, so that a
  // destination that is the source itself is refused before it is truncated,
  // and a source changed since the count makes no destination.
  platform::FileIdentity rewritten_file;
  source_file = platform::OpenRegularSource(source_path, &rewritten_file);
  if (!source_file.is_open()) return Finish(Outcome::kSourceOpen);
  if (rewritten_file != counted_file) {
    platform::CloseSource(source_file);
    return Finish(Outcome::kSourceRead);
  }
  platform::File destination_file = platform::OpenDestination(destination_path, source_file);
  if (!destination_file.is_open()) {
    platform::CloseSource(source_file);
    return Finish(Outcome::kDestinationOpen);
  }
  platform::FileSource source(source_file, &in_block);
  platform::Reader reader(source);
  platform::FileSink destination(destination_file);
  platform::Writer writer(destination, &out_block);
  // The same bytes as the count, or the dictionary may not fit the text.
  bool read = wordsquash::RewriteText(reader, dictionary, writer, &notes) == PassResult::kOk &&
              notes.bytes == stats.bytes;
  if (read) wordsquash::AppendTables(dictionary, writer);
  bool written = writer.Finish();
  platform::CloseSource(source_file);
  if (!read) return Finish(Outcome::kSourceRead);
  if (!written) return Finish(Outcome::kDestinationWrite);
  if (notes.flaws.total() == 0) return Finish(Outcome::kDone);
  wordsquash::WriteFlaws(notes.flaws, report);
  report.Flush();
  return Finish(Outcome::kFlawed);
}
