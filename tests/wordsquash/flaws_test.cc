// Tests of the flaws (flaws.h) that the rewrite finds in the source, as the
// program prints them after the report.
#include <gtest/gtest.h>

#include <string>

#include "passes.h"
#include "wordsquash_run.h"

namespace wordsquash {
namespace {

using namespace std::string_literals;
using test::RunCore;

// Runs each source through RunCore and compares the complete flaw text, so wording, order and line
// numbers all count. With the default arguments the source is read in a single window and never
// fails.
TEST(RewriteTest, Flaws) {
  const std::string code = "Inputfile line 1: byte ";
  const std::string open = "Inputfile line 1: string still open at the line end\n";
  const std::string zero = "Inputfile line 1: zero byte ends the line early\n";
  std::string many;
  // Each line is the four bytes quote, tilde, quote, line feed, so the first 80 bytes of `many`
  // are exactly 20 flawed lines. Of all 23, 20 are listed and the other 3 only counted.
  for (int n = 0; n < 23; ++n) many += "\"~\"\n";
  std::string twenty;
  for (int n = 1; n <= 20; ++n) {
    twenty +=
        "Inputfile line " + std::to_string(n) + ": byte 126 in a string reads as a word code\n";
  }
  // A line gives at most one flaw of each kind: "x{y}" and the strings after it hold several code
  // bytes, but only 123, the first, is named. In "`go `go" the word occurs twice and becomes a
  // dictionary entry, so its backquote is never written and is no flaw. Sources with a zero byte
  // need the s suffix, as a plain literal would end at the zero when converted to a string.
  static const struct {
    const char* name;
    std::string source;
    std::string flaws;
  } kCases[] = {
      {"none", "a: \"Hello, world! a-z A-Z 0-9 _^]\\[@\"\n", ""},
      {"backquote", "a: dc.b \"type `show w'\",0\n",
       code + "96 in a string reads as a word code\n"},
      {"first code byte of the line is named", "\"x{y}\" \"\x7F\" \"caf\xC3\xA9\"\n",
       code + "123 in a string reads as a word code\n"},
      {"bytes 127 and 128 up", "\"a\x7F\"\n\"\xC3\xA9t\xE9\"\n",
       code + "127 in a string reads as a word code\n"
              "Inputfile line 2: byte 195 in a string reads as a word code\n"},
      {"one-character word", "\"~\"", code + "126 in a string reads as a word code\n"},
      {"overlong word", "\""s + std::string(40, 'x') + "\x80\"",
       code + "128 in a string reads as a word code\n"},
      {"outside strings", "lbl_{x}: dc.b \"ok\",200,`a ; \xE9\n", ""},
      {"dictionary word is written as its code", "a: \"`go `go\"\n", ""},
      {"joiner before the closing quote", "b: dc.b \"Grade B+\", len, \"the cave\",0\n", open},
      {"unclosed string", "a: \"go\n", open},
      {"joiner ends the text", "a: \"go+", open},
      {"pending tail with a code byte", "a: \"go w\xFCst",
       code + "252 in a string reads as a word code\n" + open},
      {"zero byte", "a: \"x\"\0 junk\n"s, zero},
      {"zero byte inside a string", "a: \"x\0y\"\n"s, open + zero},
      {"line numbers count every line end, also those after a zero", "\n\0\"\n\n\"~\"\n"s,
       "Inputfile line 2: zero byte ends the line early\n"
       "Inputfile line 4: byte 126 in a string reads as a word code\n"},
      {"a long line keeps one number, its kinds in order",
       "\""s + std::string(158, ' ') + "\"~\"" + std::string(156, ' ') + "\0\n\"~"s,
       code + "126 in a string reads as a word code\n" + open + zero +
           "Inputfile line 2: byte 126 in a string reads as a word code\n"
           "Inputfile line 2: string still open at the line end\n"},
      {"twenty are all shown", many.substr(0, 80), twenty},
      {"more than twenty", many, twenty + "Inputfile: 3 more flaws\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::CoreRun run = RunCore(c.source);
    EXPECT_EQ(run.flaws, c.flaws);
    EXPECT_EQ(run.rewritten, PassStatus::kOk);
  }
}

}  // namespace
}  // namespace wordsquash
