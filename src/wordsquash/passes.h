// The two passes of wordsquash over an assembler source, and what they write.
//
// The statistics pass reads the labelled lines (those that hold a colon),
// counts the words inside strings after the first colon, and the dictionary is
// chosen from the counts. The rewrite pass reads the source again, replaces
// every dictionary word inside a string, on any line, by its code and folds
// every other word to upper case, notes the source's flaws (flaws.h), and the
// dictionary tables are appended.
// The formats of the console report and of the destination are described in
// man/wordsquash.1.in (CONSOLE REPORT and FORMAT).
#ifndef WORDSQUASH_PASSES_H_
#define WORDSQUASH_PASSES_H_

#include <cstddef>
#include <cstdint>

#include "byte_io.h"
#include "flaws.h"
#include "scanner.h"
#include "word_table.h"

namespace wordsquash {

enum class PassStatus { kOk, kReadError, kWriteError };

// What the statistics pass counts. Meant to be static: it is large.
struct Statistics {
  int64_t bytes = 0;   // bytes of the source read
  int64_t labels = 0;  // labelled lines read
  int64_t words = 0;   // words counted, of any length
  WordTable table;     // the words of 2 to 31 characters; size() is the distinct count
};

// Reads `source` to its end and counts into `stats`, which starts cleared.
// kReadError when the source fails before its end.
PassStatus CountWords(streams::Reader& source, Statistics* stats);

// Writes the console report: the three counts, one ranking line per entry of
// `dictionary` and the number of entries.
void WriteReport(const Statistics& stats, const Dictionary& dictionary, streams::Writer& out);

// The most bytes that the rewrite of a text line of `length` bytes can write:
// a word of two characters becomes a code of seven.
constexpr size_t MaxRewrittenLength(size_t length) { return length / 2 * 7 + length % 2; }

// Capacity that the Writer of RewriteText needs at least: the longest
// rewritten line, and room for a folded word to be stored whole after it.
inline constexpr size_t kMinRewriteBuffer = MaxRewrittenLength(kMaxLineLength) + kKeySize;

// What the rewrite pass learns of the source besides what it writes. Meant to
// start cleared.
struct RewriteNotes {
  int64_t bytes = 0;  // bytes of the source read
  FlawList flaws;
};

// Rewrites every text line of `source` into `out`, and notes in `notes` the
// bytes read and the flaws found. Characters of a string left open at the end
// of a text line are written folded, in their place. The writer's capacity is
// at least kMinRewriteBuffer. kReadError when the source fails before its
// end; what was rewritten up to then has been written. kWriteError when a
// write into `out` fails: the source is read no further, and `notes` covers
// only what was read. A write that fails only in out.Finish() is the
// caller's to see.
PassStatus RewriteText(streams::Reader& source, const Dictionary& dictionary, streams::Writer& out,
                       RewriteNotes* notes);

// Appends the dictionary lines and the length table that follow the text.
void AppendTables(const Dictionary& dictionary, streams::Writer& out);

}  // namespace wordsquash

#endif  // WORDSQUASH_PASSES_H_
