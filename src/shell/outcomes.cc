#include "outcomes.h"

#include <cstring>

namespace shell {

// Every message and exit status of the four programs, in one place. Where
// only eight bits of a status survive (POSIX systems) 666 reads 154; Windows
// keeps it whole.
const OutcomeRow kOutcomes[] = {
    {"squashimg", Outcome::kDone, nullptr, 0},
    {"squashimg", Outcome::kUsage, "Usage: squashimg <src> <dest>\n", 1},
    {"squashimg", Outcome::kSourceOpen, "Inputfile open error\n", 2},
    {"squashimg", Outcome::kSourceRead, "Inputfile read error\n", 2},
    {"squashimg", Outcome::kDestinationOpen, "outputfile open error\n", 2},
    {"squashimg", Outcome::kDestinationWrite, "outputfile write error\n", 2},

    {"unsquashimg", Outcome::kDone, nullptr, 0},
    {"unsquashimg", Outcome::kUsage, "Usage: unsquashimg <src> <dest>\n", 1},
    {"unsquashimg", Outcome::kSourceOpen, "Inputfile open error\n", 2},
    {"unsquashimg", Outcome::kSourceRead, "Inputfile read error\n", 2},
    {"unsquashimg", Outcome::kDestinationOpen, "outputfile open error\n", 2},
    {"unsquashimg", Outcome::kDestinationWrite, "outputfile write error\n", 2},
    {"unsquashimg", Outcome::kTruncated, "Inputfile truncated\n", 3},

    {"wordsquash", Outcome::kDone, nullptr, 0},
    {"wordsquash", Outcome::kUsage, "Usage: wordsquash <src> <dest>\n", 1},
    {"wordsquash", Outcome::kSourceOpen, "Inputfile open error\n", 2},
    {"wordsquash", Outcome::kSourceRead, "Inputfile read error\n", 2},
    {"wordsquash", Outcome::kDestinationOpen, "outputfile open error\n", 2},
    {"wordsquash", Outcome::kDestinationWrite, "outputfile write error\n", 2},
    {"wordsquash", Outcome::kFlawed, nullptr, 3},
    {"wordsquash", Outcome::kConsoleLost, nullptr, 2},  // nowhere is left to say so

    {"spriteslice", Outcome::kDone, nullptr, 0},
    {"spriteslice", Outcome::kUsage, nullptr, 666},
    {"spriteslice", Outcome::kSourceOpen, nullptr, 666},
    {"spriteslice", Outcome::kSourceRead, nullptr, 666},
    {"spriteslice", Outcome::kSourceTooLong, nullptr, 666},
    {"spriteslice", Outcome::kDestinationOpen, nullptr, 666},
    {"spriteslice", Outcome::kDestinationWrite, nullptr, 666},
    {"spriteslice", Outcome::kConsoleLost, nullptr, 666},
};
const size_t kOutcomeCount = sizeof kOutcomes / sizeof kOutcomes[0];

const OutcomeRow* FindOutcome(const char* program, Outcome outcome) {
  for (const OutcomeRow& row : kOutcomes) {
    if (row.outcome == outcome && std::strcmp(row.program, program) == 0) return &row;
  }
  return nullptr;
}

}  // namespace shell
