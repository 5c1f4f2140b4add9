/*
 * Works out, with plain loops and linear searches, the report, rewritten text, tables, flaws and
 * status that belong to a source text. Wordsquash() cuts the source into pieces with TextLines()
 * and runs Scan() over them twice: the first pass counts words and fills the dictionary, which the
 * second needs to put codes in their place. FoldStrings() applies the same string rules without
 * codes, and ExpandCodes() turns codes back into words, so that the two results can be set side by
 * side. MakeSource() and MakeFlawlessSource() build sources from bytes that serve as choices. The
 * functions share no changing state.
 */
#include "wordsquash_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

namespace plain {
namespace {

// strchr() also finds the terminating zero, so a zero byte must be ruled out first. The quote and
// '+' are not in the set; Scan() treats them itself.
bool IsDelimiter(char c) { return c != 0 && std::strchr(",'. ?-!:", c) != nullptr; }

std::string Upper(std::string s) {
  for (char& c : s) {
    // Only a to z, whatever the locale: a byte such as 0xE9 stays as it is.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// The string rules over text[start, end): `word` gets each finished word,
// folded; `put` every character that the rewrite writes as it stands; what is
// still in the word buffer at the end is returned, and *open tells whether the
// text ended inside a string.
std::string Scan(const std::string& text, size_t start,
                 const std::function<void(const std::string&)>& word,
                 const std::function<void(char)>& put, bool* open = nullptr) {
  // Starts afresh with each call, so a string left open does not reach into the next piece.
  bool inside = false;
  std::string buffer;
  auto word_end = [&] {
    // Delimiters in a row give no empty words.
    if (!buffer.empty()) word(Upper(buffer));
    buffer.clear();
  };
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      inside = !inside;
      // The word goes out before the quote that ends it, which keeps the rewritten text in order.
      if (!inside) word_end();
      put(c);
    } else if (!inside) {
      put(c);
    } else if (c == '+') {
      // The '+' itself is not written, and the character after it loses its special meaning:
      // "cave+man" gives CAVE and MAN, while a quote or a second '+' there joins the next word and
      // does not end the string.
      word_end();
      if (++i == text.size()) break;
      c = text[i];
      if (IsDelimiter(c)) {
        put(c);
      } else {
        buffer += c;
      }
    } else if (IsDelimiter(c)) {
      word_end();
      put(c);
    } else {
      buffer += c;
    }
  }
  if (open != nullptr) *open = inside;
  // Not folded and not passed to `word`, since nothing ended it: it is neither counted nor
  // replaced by a code.
  return buffer;
}

// The first byte of `written` that the target reads as a word code, or 0.
unsigned char CodeByte(const std::string& written) {
  for (char c : written) {
    // The cast matters where char is signed, as 0xE9 would be negative there. Folding has removed
    // a to z, so what is found is '`' or a byte from '{' up.
    if (static_cast<unsigned char>(c) >= 96) return static_cast<unsigned char>(c);
  }
  return 0;
}

std::string Format(const char* format, long long number, const std::string& s = "") {
  char line[128];
  // A format without %s leaves the last argument unused, which printf allows.
  std::snprintf(line, sizeof line, format, number, s.c_str());
  return line;
}

}  // namespace

std::vector<TextLine> TextLines(const std::string& source) {
  std::vector<TextLine> lines;
  long long number = 1;
  size_t i = 0;
  while (i < source.size()) {
    size_t n = 0;
    // A piece has at most 159 bytes, its line end included: a line of 200 bytes gives pieces of
    // 159 and 41.
    while (i + n < source.size() && n < 159) {
      if (source[i + n++] == '\n') break;
    }
    std::string piece = source.substr(i, n);
    size_t zero = piece.find('\0');
    lines.push_back({piece.substr(0, zero), number, zero != std::string::npos});
    // Counted over the whole piece, also behind a zero byte, so that numbers stay those of the
    // source. The pieces of one long line share a number.
    number += std::count(piece.begin(), piece.end(), '\n');
    i += n;
  }
  return lines;
}

Run Wordsquash(const std::string& source) {
  Run run;
  std::vector<std::string> words;
  std::vector<long long> counts;
  long long labels = 0;
  long long total = 0;
  for (const TextLine& text_line : TextLines(source)) {
    const std::string& line = text_line.text;
    size_t colon = line.find(':');
    // This pass skips pieces without a colon; the rewrite below takes them all.
    if (colon == std::string::npos) continue;
    ++labels;
    Scan(
        line, colon + 1,
        [&](const std::string& w) {
          // Counted before the length test: in "A cave", A adds to the total but gets no entry.
          ++total;
          if (w.size() < 2 || w.size() > 31) return;
          for (size_t s = 0; s < words.size(); ++s) {
            if (words[s] == w) {
              ++counts[s];
              return;
            }
          }
          // With the table full new words are dropped, while those in it still count, as the
          // search comes first.
          if (words.size() == 4096) return;
          words.push_back(w);
          counts.push_back(1);
        },
        [](char) {});
  }
  run.report = Format("%lld labels found.\n", labels) +
               Format("%lld different words found.\n", static_cast<long long>(words.size())) +
               Format("%lld words total.\n", total);
  // Codes start at 96, so 160 words end at 255, the largest byte.
  while (run.dictionary.size() < 160) {
    size_t best = words.size();
    for (size_t s = 0; s < words.size(); ++s) {
      // Words found once are left out. The strict comparison lets the word found first win a tie.
      if (counts[s] > 1 && (best == words.size() || counts[s] > counts[best])) best = s;
    }
    if (best == words.size()) break;
    run.dictionary.push_back(words[best]);
    run.report += Format("%lld. %s", static_cast<long long>(run.dictionary.size()), words[best]) +
                  Format(" (%lld times)\n", counts[best]);
    // Takes the word out of the later rounds.
    counts[best] = 0;
  }
  run.report += Format("%lld sorted words.\n", static_cast<long long>(run.dictionary.size()));

  // The flaws of each source line, kind by kind, in the order they are listed.
  struct LineFlaws {
    long long number;
    unsigned char code_byte = 0;
    bool open = false;
    bool zero = false;
  };
  std::vector<LineFlaws> flawed;
  for (const TextLine& line : TextLines(source)) {
    // The pieces of one source line share a record, so a flaw in several of them is listed once.
    if (flawed.empty() || flawed.back().number != line.number) flawed.push_back({line.number});
    LineFlaws& flaws = flawed.back();
    auto written_in_a_word = [&](const std::string& w) {
      run.text += w;
      if (flaws.code_byte == 0) flaws.code_byte = CodeByte(w);
    };
    bool open = false;
    std::string pending = Scan(
        line.text, 0,
        [&](const std::string& w) {
          for (size_t k = 0; k < run.dictionary.size(); ++k) {
            if (run.dictionary[k] == w) {
              // Closes the string, writes the code and opens the string again: with THE as the
              // first word, "the" becomes "",96,"".
              run.text += Format("\",%lld,\"", static_cast<long long>(96 + k));
              return;
            }
          }
          written_in_a_word(w);
        },
        [&](char c) { run.text += c; }, &open);
    // In a string left open this can hold the line end too, which is no delimiter.
    written_in_a_word(Upper(pending));
    flaws.open = flaws.open || open;
    flaws.zero = flaws.zero || line.zero;
  }
  std::vector<std::string> flaw_lines;
  for (const LineFlaws& f : flawed) {
    std::string at = Format("Inputfile line %lld: ", f.number);
    if (f.code_byte != 0) {
      flaw_lines.push_back(at +
                           Format("byte %lld in a string reads as a word code\n", f.code_byte));
    }
    if (f.open) flaw_lines.push_back(at + "string still open at the line end\n");
    if (f.zero) flaw_lines.push_back(at + "zero byte ends the line early\n");
  }
  // One line can give three flaws. Of 23 flaws 20 are listed, and the line after them says 3 more.
  for (size_t k = 0; k < flaw_lines.size() && k < 20; ++k) run.flaws += flaw_lines[k];
  if (flaw_lines.size() > 20) {
    run.flaws +=
        Format("Inputfile: %lld more flaws\n", static_cast<long long>(flaw_lines.size() - 20));
  }
  run.status = flaw_lines.empty() ? 0 : 3;

  run.tables = "\n";
  for (size_t k = 0; k < run.dictionary.size(); ++k) {
    run.tables +=
        Format("mostusedword%lld: dc.b \"%s\"\n", static_cast<long long>(k), run.dictionary[k]);
  }
  run.tables += "\n";
  for (size_t k = 0; k < run.dictionary.size(); ++k) {
    // Only the first length carries the label; an empty dictionary leaves just the three blank
    // lines.
    run.tables += Format(k == 0 ? "wordlengthtbl: dc.b %lld\n" : "               dc.b %lld\n",
                         static_cast<long long>(run.dictionary[k].size()));
  }
  run.tables += "\n";
  return run;
}

std::string FoldStrings(const std::string& source) {
  std::string out;
  for (const TextLine& text_line : TextLines(source)) {
    const std::string& line = text_line.text;
    bool inside = false;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (inside && c == '+') {
        // The joiner goes; the character after it is never a quote.
        if (++i == line.size()) break;
        // Skips the quote test below, so a quote after '+' leaves the string open, as in Scan().
        out += Upper(std::string(1, line[i]));
        continue;
      }
      if (c == '"') inside = !inside;
      out += inside ? Upper(std::string(1, c)) : std::string(1, c);
    }
  }
  return out;
}

std::string ExpandCodes(const std::string& text, const std::vector<std::string>& dictionary) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t digits = 0;
    if (text.compare(i, 2, "\",") == 0) {
      while (i + 2 + digits < text.size() &&
             std::isdigit(static_cast<unsigned char>(text[i + 2 + digits])))
        ++digits;
    }
    // The digit test must come first: without digits the position could lie past the end, where
    // compare() throws.
    if (digits > 0 && text.compare(i + 2 + digits, 2, ",\"") == 0) {
      // A number below 96 wraps round to a huge index and so ends up as a bad code.
      size_t k = std::stoul(text.substr(i + 2, digits)) - 96;
      out += k < dictionary.size() ? dictionary[k] : "<bad code>";
      // The digits and the two characters on each side: 6 for code 96.
      i += digits + 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string MakeSource(const std::string& choices) {
  // Repeated entries, such as the four quotes, make a token more likely.
  static const char* const kTokens[] = {
      "the",
      "The",
      "THE",
      "cave",
      "Cave",
      "dark",
      "is",
      "a",
      "I",
      "sun",
      "shine",
      "door",
      "dOOr",
      "north",
      "west",
      "you",
      "re",
      "aVeryLongWordThatNeverFitsTheWordBuffer",
      "\"",
      "\"",
      "\"",
      "\"",
      "+",
      "+",
      ",",
      "'",
      ".",
      " ",
      " ",
      " ",
      "?",
      "-",
      "!",
      ":",
      ":",
      "\n",
      "\n",
      "\n",
      "lbl: dc.b \"",
      "        dc.b \"",
      "\",",
      "\t",
      "\r",
      ";",
      "\xE9",
      "`",
      "~",
      "`go",
      "",
      ("the cave is dark and the door is north of the cave and the sun is dark the cave the "
       "door the sun a long line that runs on past the end of one text line")};
  std::string out;
  for (char choice : choices) {
    unsigned char c = static_cast<unsigned char>(choice);
    // There are 50 tokens, so byte 52 picks number 2, THE.
    size_t t = c % (sizeof kTokens / sizeof kTokens[0]);
    // The empty token stands for the zero byte.
    if (kTokens[t][0] == 0) {
      out += '\0';
    } else {
      out += kTokens[t];
    }
  }
  return out;
}

std::string MakeFlawlessSource(const std::string& choices) {
  static const char* const kWords[] = {"the", "The",  "cave", "Dark",  "is",   "a",   "I",
                                       "sun", "door", "dOOr", "north", "west", "you", "re"};
  static const char* const kBetween[] = {" ", " ", ", ", ".", "'", "-", "+", "! ", "?"};
  static const char* const kStarts[] = {"lbl: dc.b \"", "  dc.b \"", "x:\tdc.b \""};
  std::string out;
  std::string line;
  for (size_t i = 0; i < choices.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(choices[i]);
    if (line.empty()) line = kStarts[c % 3];
    // Different divisors draw several choices from one byte: 22 at the start of a line picks the
    // second start and "sun", and as a multiple of 11 it ends the line.
    line += kWords[c / 3 % (sizeof kWords / sizeof kWords[0])];
    // A line goes on only up to 120 characters; a separator of 2, a word of 5 and the 4 closing
    // characters make at most 131, so it fits in one piece. The last choice closes its line too,
    // which leaves no string open.
    if (c % 11 == 0 || line.size() > 120 || i + 1 == choices.size()) {
      out += line + "\",0\n";
      line.clear();
    } else {
      line += kBetween[c / 7 % (sizeof kBetween / sizeof kBetween[0])];
    }
  }
  return out;
}

}  // namespace plain
