// The flaws of a source: places where the rewrite follows its rules and yet
// the target program will read something else than the source says. The
// rewrite pass notes them by source line; the program lists them after its
// report. A source line is numbered 1 plus the number of line ends before it;
// a line longer than a text line keeps its one number in every piece.
// Noting them costs no time that the machine's noise lets bench/wordsquash.sh
// show: the pass asks whether a run wrote a code byte once, from its folded
// words ORed together, and looks at a run line by line only when it may have.
#ifndef WORDSQUASH_FLAWS_H_
#define WORDSQUASH_FLAWS_H_

#include <cstddef>
#include <cstdint>

#include "byte_io.h"

namespace wordsquash {

// In the order in which the flaws of one source line are listed.
enum class FlawKind : uint8_t {
  // A byte from 96 up written inside a string as part of a word: the target
  // takes it for a word code.
  kCodeByte,
  // A text line whose scan ends inside a string: what follows on the line was
  // scanned with the string state inverted.
  kOpenString,
  // A text line holding a zero byte: the rest of the line, its line end
  // included, is lost.
  kZeroByte,
};

struct Flaw {
  int64_t line;
  FlawKind kind;
  uint8_t byte;  // kCodeByte: the first such byte of the line
};

// What the rewrite pass found on one source line.
struct LineFlaws {
  int64_t line = 1;
  uint8_t code_byte = 0;  // the first code byte written in a word; 0 for none
  bool open_string = false;
  bool zero_byte = false;
};

// The flaws of a source in source order: the first kShown of them, and how
// many there are in all. Fixed storage.
class FlawList {
 public:
  static constexpr size_t kShown = 20;

  // Adds the flaws of `line`, which comes after every line noted before.
  void Note(const LineFlaws& line) {
    if (line.code_byte != 0) Add({line.line, FlawKind::kCodeByte, line.code_byte});
    if (line.open_string) Add({line.line, FlawKind::kOpenString, 0});
    if (line.zero_byte) Add({line.line, FlawKind::kZeroByte, 0});
  }

  int64_t total() const { return total_; }
  size_t shown() const { return shown_; }
  const Flaw& flaw(size_t k) const { return flaws_[k]; }

 private:
  void Add(const Flaw& flaw) {
    if (shown_ < kShown) flaws_[shown_++] = flaw;
    ++total_;
  }

  Flaw flaws_[kShown] = {};
  size_t shown_ = 0;
  int64_t total_ = 0;
};

// Writes one line per shown flaw and, when some are not shown, one line with
// their number.
void WriteFlaws(const FlawList& flaws, streams::Writer& out);

}  // namespace wordsquash

#endif  // WORDSQUASH_FLAWS_H_
