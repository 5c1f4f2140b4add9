// A plain model of wordsquash for the tests and the fuzz targets: the rules
// followed character by character, with a growing word buffer, linear scans of
// the word table and the dictionary, and whole strings in memory. It shares no
// code with the program, so that the fast paths there (lines handed out in
// place, the hash index, the reserved output span) are checked against it.
#ifndef SUPPORT_WORDSQUASH_MODEL_H_
#define SUPPORT_WORDSQUASH_MODEL_H_

#include <string>
#include <vector>

namespace plain {

struct Run {
  std::string report;                   // console report of the statistics pass
  std::vector<std::string> dictionary;  // chosen words, most used first
  std::string text;                     // rewritten source, without the tables
  std::string tables;                   // dictionary lines and length table
  std::string flaws;                    // flaw lines printed after the report
  int status = 0;                       // 3 when the source has flaws, else 0
};

// Runs both passes over `source`.
Run Wordsquash(const std::string& source);

struct TextLine {
  std::string text;  // up to the first zero byte
  long long number;  // of its source line: 1 plus the line ends before it
  bool zero;         // a zero byte cut the text short
};

// The text lines of `source`: pieces of at most 159 bytes, cut after each line
// end, each cut again at its first zero byte.
std::vector<TextLine> TextLines(const std::string& source);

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
// of more than 159 bytes, bytes such as tab, carriage return, zero and E9, and
// bytes that the target reads as word codes, alone and in a recurring word.
std::string MakeSource(const std::string& choices);

// A source without flaws, built from `choices`, one token per byte: short
// `dc.b` lines, labelled or not, each with one closed string of recurring
// words, delimiters and joiners between words.
std::string MakeFlawlessSource(const std::string& choices);

}  // namespace plain

#endif  // SUPPORT_WORDSQUASH_MODEL_H_
