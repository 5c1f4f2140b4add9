// The table of outcomes: how each way a run can end is told, for every
// program, as its console line and exit status. The man pages (man/*.1.in)
// list each line under its status; the outcomes test holds them to this
// table.
#ifndef SHELL_OUTCOMES_H_
#define SHELL_OUTCOMES_H_

#include <cstddef>

namespace shell {

// How a run ended.
enum class Outcome {
  kDone,
  kUsage,             // fewer than a source and a destination path
  kSourceOpen,        // the source cannot be opened, or is refused
  kSourceRead,        // a read failed before the end, or the source changed
  kSourceTooLong,     // more bytes than the program holds
  kDestinationOpen,   // the destination cannot be opened; nothing is watched
  kDestinationWrite,  // writing, closing or renaming the destination failed
  kTruncated,         // a packed stream ended inside a run; the output is kept
  kFlawed,            // the output is kept, and its flaws have been listed
  kConsoleLost,       // the output is kept, but the console lost a line
};

// One program's way of telling one outcome.
struct OutcomeRow {
  const char* program;  // the program's name, as it is installed
  Outcome outcome;
  const char* line;  // printed to standard output, or nullptr for nothing
  int status;        // the exit status
};

// Every row of every program; an outcome that a program's run cannot reach
// has no row for it.
extern const OutcomeRow kOutcomes[];
extern const size_t kOutcomeCount;

// The row of `program` for `outcome`, or nullptr.
const OutcomeRow* FindOutcome(const char* program, Outcome outcome);

}  // namespace shell

#endif  // SHELL_OUTCOMES_H_
