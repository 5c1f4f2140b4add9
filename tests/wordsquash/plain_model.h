// A plain model of wordsquash for the tests and the fuzz targets: the rules
// followed character by character, with a growing word buffer, linear scans of
// the word table and the dictionary, and whole strings in memory. It shares no
// code with the program, so that the fast paths there (lines handed out in
// place, the hash index, the reserved output span) are checked against it.
#ifndef TESTS_WORDSQUASH_PLAIN_MODEL_H_
#define TESTS_WORDSQUASH_PLAIN_MODEL_H_

#include <string>
#include <vector>

namespace plain {

struct Run {
  std::string report;                   // console report of the statistics pass
  std::vector<std::string> dictionary;  // chosen words, most used first
  std::string text;                     // rewritten source, without the tables
  std::string tables;                   // dictionary lines and length table
};

// Runs both passes over `source`.
Run Wordsquash(const std::string& source);

// The text lines of `source`: pieces of at most 159 bytes, cut after each line
// end, each cut again at its first zero byte.
std::vector<std::string> TextLines(const std::string& source);

// What the rewritten text must come back to when every code is expanded: the
// source with everything inside strings folded to upper case and the joiners
// dropped. Zero bytes end a text line as in the program.
std::string FoldStrings(const std::string& source);

// The rewritten text with every code ",NNN," replaced by dictionary entry
// NNN - 96: for sources without digits, where only codes hold digits.
std::string ExpandCodes(const std::string& text, const std::vector<std::string>& dictionary);

// An assembler-like source without digits, built from `choices`, one token
// per byte: words of mixed case that recur, one-letter and overlong words,
// delimiters, quotes, joiners, colons, line ends, long runs that make lines
// of more than 159 bytes, and bytes such as tab, carriage return, zero and E9.
std::string MakeSource(const std::string& choices);

}  // namespace plain

#endif  // TESTS_WORDSQUASH_PLAIN_MODEL_H_
