// The callbacks of the routines of target/ as dasm assembles them: one that
// is required and not defined, defined as 0, or defined through a name that
// is not, stops the assembly with a message naming it, and dasm lists the
// missing name; otherwise the routine prints, on dasm's last pass, which
// output it assembled, so that a misspelt optional callback shows.
#include <gtest/gtest.h>

#include <string>

#include "sim65_util.h"
#include "test_util.h"

namespace {

class TargetCallbacksTest : public sim::SimTest {};

TEST_F(TargetCallbacksTest, UndefinedCallbacksFailAndVariantsAreNamed) {
  // A program of the machine, `before` the include of `routine`, a call,
  // and `after`; `echo` must be printed, and `never` not, and dasm must list
  // `unresolved` among its unresolved symbols.
  static const struct {
    const char* name;
    const char* routine;
    const char* before;
    const char* after;
    bool ok;
    const char* echo;
    const char* never;
    const char* unresolved = "";
  } kCases[] = {
      {"expand_words, expandput through an undefined name", "expand_words.asm",
       "expandput = putchar\n", "", false,
       "expand_words: expandput is defined through a name that is not", "output to memory",
       "putchar"},
      {"expand_fast, the same", "expand_fast.asm", "expandput = putchar\n", "", false,
       "expand_fast: expandput is defined through a name that is not", "output to memory"},
      {"expand_words, the undefined name given after the include", "expand_words.asm", "",
       "expandput = putchar\n", false,
       "expand_words: expandput is defined through a name that is not", "output to memory"},
      {"depack_stream, depackput through an undefined name", "depack_stream.asm",
       "depackget = readbyte\ndepackput = putbyte\n", "", false,
       "depack_stream: depackput is defined through a name that is not", "output to memory"},
      {"depack_stream without depackget", "depack_stream.asm", "", "", false,
       "depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
       "output to"},
      {"depack_stream, depackget = 0", "depack_stream.asm", "depackget = 0\n", "", false,
       "depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
       "output to"},
      {"depack_stream, depackget = 0 beside depackput", "depack_stream.asm",
       "depackget = 0\ndepackput = chrout\n", "", false,
       "depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
       "output"},
      {"depack_stream, depackget through an undefined name", "depack_stream.asm",
       "depackget = readbyt\n", "", false,
       "depack_stream: depackget is defined through a name that is not", "is not defined or is 0",
       "readbyt"},
      {"depack_stream, depackget a routine after the include", "depack_stream.asm", "",
       "depackget jmp readbyte\n", true, "depack_stream: output to memory at streamdst",
       "depackget"},
      {"expand_words through the machine's chrout", "expand_words.asm", "expandput = chrout\n", "",
       true, "expand_words: output through expandput", "output to memory"},
      {"expand_words through a routine after the include", "expand_words.asm",
       "expandput = putchar\n", "putchar jmp chrout\n", true,
       "expand_words: output through expandput", "output to memory"},
      {"expand_words to memory", "expand_words.asm", "", "", true,
       "expand_words: output to memory at expanddst", "output through"},
      {"expand_fast through the machine's chrout", "expand_fast.asm", "expandput = chrout\n", "",
       true, "expand_fast: output through expandput", "output to memory"},
      {"expand_fast to memory", "expand_fast.asm", "", "", true,
       "expand_fast: output to memory at expanddst", "output through"},
      {"depack_stream through depackput", "depack_stream.asm",
       "depackget = readbyte\ndepackput = chrout\n", "", true,
       "depack_stream: output through depackput", "output to memory"},
      {"depack_stream to memory", "depack_stream.asm", "depackget = readbyte\n", "", true,
       "depack_stream: output to memory at streamdst", "output through"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string routine = c.routine;
    const std::string entry = routine == "depack_stream.asm" ? "depackstream" : "expandwords";
    test::TempDir dir;
    test::WriteFile(dir / "main.asm", std::string("        include \"sim65_machine.asm\"\n") +
                                          "streamzp = $F0\nexpandzp = $F0\nexpandtable = $C000\n" +
                                          c.before + "        include \"" + routine + "\"\n" +
                                          "main    jsr " + entry + "\n        lda #0\n" +
                                          "        jmp exit\n" + c.after);
    test::RunResult r =
        test::Run(dasm_, {dir / "main.asm", "-f3", "-I" TARGET_DIR, "-o" + (dir / "main.bin")});
    const std::string log = r.out + r.err;
    EXPECT_EQ(r.status == 0, c.ok) << log;
    EXPECT_NE(log.find(c.echo), std::string::npos) << log;
    if (*c.never != '\0') {
      EXPECT_EQ(log.find(c.never), std::string::npos) << log;
    }
    if (*c.unresolved != '\0') {  // a line of dasm's list: the name, blanks, its value
      std::string line = "\n";
      line += c.unresolved;
      line += ' ';
      EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    // No pass but the last prints: each line once.
    EXPECT_EQ(log.find(c.echo), log.rfind(c.echo)) << log;
  }
}

}  // namespace
