// What the routines of target/ do to the program that includes them: each
// keeps its local labels to itself, and the include mistakes that dasm
// would report only as unresolved symbols or label mismatches stop the
// assembly with a line that names them, while correct programs that need
// several passes still assemble.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "sim65_util.h"
#include "test_util.h"

namespace {

// Assembles small dasm programs built from strings and judges them by exit status and printed log;
// only the local label test also runs its binary, in sim65. For that test LocalLabels collects the
// label names from the sources and Chain turns them into a routine, which the program holds once
// before the include and once after it. The other two tests walk tables of program texts. Each
// table entry gets its own temporary directory, so main.asm and main.bin of one entry cannot serve
// another.
class TargetGuardsTest : public sim::SimTest {
 protected:
  // dasm on `text`, with target/ on the include path.
  test::RunResult Assemble(const test::TempDir& dir, const std::string& text) {
    // A second call with the same dir replaces main.asm, as the two programs of one entry in
    // RoutinesBeforeTheOrgAreNamed do.
    test::WriteFile(dir / "main.asm", text);
    // -f3 writes the bare bytes with no load address before them, so main.bin can go to sim65 as
    // it is.
    return test::Run(dasm_,
                     {dir / "main.asm", "-f3", "-v0", "-I" TARGET_DIR, "-o" + (dir / "main.bin")});
  }
};

// Every local label of the files of target/, SET symbols (.i) included.
std::vector<std::string> LocalLabels() {
  // A name used by several routines must come out once, since Chain defines each name it is given
  // and a repeat would clash within one scope. The set also sorts, so the order does not hang on
  // that of the directory.
  std::set<std::string> names;
  // Anchored at the line's start, so an indented use such as "bne .next" does not count. The group
  // leaves out the dot, which Chain puts back.
  const std::regex local("^\\.(\\w+)");
  // The iterator does not descend, so the translated forms in the subfolders are not read.
  for (const auto& entry : std::filesystem::directory_iterator(TARGET_DIR)) {
    if (entry.path().extension() != ".asm") continue;
    const std::string text = test::ReadFile(entry.path().string());
    std::smatch m;
    for (size_t at = 0; at < text.size();) {
      size_t line_end = text.find('\n', at);
      // Without this a last line lacking its newline would leave npos, and npos + 1 wraps to 0:
      // the scan would start over for ever. With it, at ends past the size and the loop stops.
      if (line_end == std::string::npos) line_end = text.size();
      const std::string line = text.substr(at, line_end - at);
      if (std::regex_search(line, m, local)) names.insert(m[1].str());
      at = line_end + 1;
    }
  }
  return {names.begin(), names.end()};
}

// A routine `name` of the program that passes every label of `locals` in
// turn, each defined once and reached by a jump, and returns with X = the
// number of labels. A label taken for one of a routine's would lead
// elsewhere.
std::string Chain(const std::string& name, const std::vector<std::string>& locals) {
  // Needs at least one label, as locals[0] is read unchecked.
  std::string s = name + "  ldx #0\n        jmp ." + locals[0] + "\n";
  // Written from last to first, so no label falls through into its successor and each step depends
  // on a jump being resolved rightly. For the labels a and b the routine is: ldx #0, jmp .a, then
  // .b inx, rts, then .a inx, jmp .b, which returns with X = 2. The decrement in the condition
  // lets the unsigned i reach 0 without wrapping inside the body.
  for (size_t i = locals.size(); i-- > 0;) {
    s += "." + locals[i] + " inx\n";
    s += i + 1 == locals.size() ? "        rts\n" : "        jmp ." + locals[i + 1] + "\n";
  }
  return s;
}

TEST_F(TargetGuardsTest, TheIncludersLocalLabelsAreItsOwn) {
  const std::vector<std::string> locals = LocalLabels();
  // A scan that found next to nothing would let the test pass without proving much, and an empty
  // list would break Chain.
  ASSERT_GT(locals.size(), 10u);
  // X and the operand of cpx # are one byte: 256 labels would bring X round to 0.
  ASSERT_LT(locals.size(), 256u);
  // Names the scan has to find; "i" stands for the SET symbols, which the pattern must catch as
  // well.
  for (const char* name : {"next", "done", "copy", "more", "i"}) {
    EXPECT_NE(std::find(locals.begin(), locals.end(), name), locals.end()) << name;
  }
  // Each routine with what it needs, and a call that returns at once or
  // copies one sprite: the routine's own branches must stay its own too.
  static const struct {
    const char* routine;
    const char* before;
    // Except for sprite_band, the pointer and its end are both set to 0, which leaves nothing to
    // do. expand_fast calls expandinit before that.
    const char* call;
  } kCases[] = {
      {"depack_small.asm", "depackzp = $F0\n",
       "        lda #0\n        sta depacksrc\n        sta depackend\n"
       "        sta depacksrc+1\n        sta depackend+1\n        jsr depack\n"},
      {"depack_fast.asm", "depackzp = $F0\n",
       "        lda #0\n        sta depacksrc\n        sta depackend\n"
       "        sta depacksrc+1\n        sta depackend+1\n        jsr depack\n"},
      {"depack_stream.asm", "streamzp = $F0\ndepackget = readbyte\n",
       "        lda #0\n        sta streamdst\n        sta streamend\n"
       "        sta streamdst+1\n        sta streamend+1\n        jsr depackstream\n"},
      {"expand_words.asm", "expandzp = $F0\n",
       "        lda #0\n        sta expandsrc\n        sta expandend\n"
       "        sta expandsrc+1\n        sta expandend+1\n        jsr expandwords\n"},
      {"expand_fast.asm", "expandzp = $F0\nexpandtable = $C000\n",
       "        jsr expandinit\n        lda #0\n        sta expandsrc\n        sta expandend\n"
       "        sta expandsrc+1\n        sta expandend+1\n        jsr expandwords\n"},
      {"sprite_band.asm", "bandzp = $F0\n",
       "        lda #<$4000\n        sta bandfile\n        lda #>$4000\n        sta bandfile+1\n"
       "        lda #1\n        sta bandcount\n        lda #<$5000\n        sta bandblock\n"
       "        lda #>$5000\n        sta bandblock+1\n        lda #0\n        jsr spriteband\n"},
  };
  // The branch reaches at most 127 bytes forward, so the code between the first check and fail,
  // c.call included, has to stay short.
  const std::string count =
      "        cpx #" + std::to_string(locals.size()) + "\n        bne fail\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.routine);
    test::TempDir dir;
    // Both chains define the same labels and Chain opens no scope of its own, so the included file
    // has to separate them on both sides. The machine comes first because it sets the org.
    const std::string text = std::string("        include \"sim65_machine.asm\"\n") + c.before +
                             Chain("before", locals) + "        include \"" + c.routine + "\"\n" +
                             Chain("after", locals) + "main    jsr before\n" + count +
                             "        jsr after\n" + count + c.call +
                             "        lda #0\n        jmp exit\nfail    lda #1\n        jmp exit\n";
    test::RunResult assembled = Assemble(dir, text);
    ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err;
    // The cycle limit ends a program that a wrongly resolved jump has sent into an endless loop.
    test::RunResult run = test::Run(sim65_, {"-x", "1000000", dir / "main.bin"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
  }
}

TEST_F(TargetGuardsTest, IncludeMistakesAreNamed) {
  // Goes in front of each text, so the entry "the machine twice" holds just one include itself.
  const std::string machine = "        include \"sim65_machine.asm\"\n";
  const std::string end = "main    lda #0\n        jmp exit\n";
  // `message` empty: the program assembles, and names no mistake.
  static const struct {
    const char* name;
    const char* text;
    // The whole end of a printed line: the check below wants a newline right after it.
    const char* message;
  } kCases[] = {
      {"depack_small twice",
       "depackzp = $F0\n        include \"depack_small.asm\"\n        include "
       "\"depack_small.asm\"\n",
       "depack_small: included twice"},
      {"depack_fast twice",
       "depackzp = $F0\n        include \"depack_fast.asm\"\n        include \"depack_fast.asm\"\n",
       "depack_fast: included twice"},
      {"depack_small, then depack_fast",
       "depackzp = $F0\n        include \"depack_small.asm\"\n        include "
       "\"depack_fast.asm\"\n",
       "depack_fast: depack_small.asm defines depack too: include one of the two"},
      {"depack_fast, then depack_small",
       "depackzp = $F0\n        include \"depack_fast.asm\"\n        include "
       "\"depack_small.asm\"\n",
       "depack_small: depack_fast.asm defines depack too: include one of the two"},
      {"expand_words, then expand_fast",
       "expandzp = $F0\nexpandtable = $C000\n        include \"expand_words.asm\"\n"
       "        include \"expand_fast.asm\"\n",
       "expand_fast: expand_words.asm defines expandwords too: include one of the two"},
      {"expand_fast twice, the second after the code",
       "expandzp = $F0\nexpandtable = $C000\n        include \"expand_fast.asm\"\n"
       "        jsr expandinit\n        include \"expand_fast.asm\"\n",
       "expand_fast: included twice"},
      {"expand_words twice",
       "expandzp = $F0\n        include \"expand_words.asm\"\n"
       "        include \"expand_words.asm\"\n",
       "expand_words: included twice"},
      {"depack_stream twice",
       "streamzp = $F0\ndepackget = readbyte\n        include \"depack_stream.asm\"\n"
       "        include \"depack_stream.asm\"\n",
       "depack_stream: included twice"},
      {"sprite_band twice",
       "bandzp = $F0\n        include \"sprite_band.asm\"\n        include \"sprite_band.asm\"\n",
       "sprite_band: included twice"},
      {"depackzp on the machine's $02", "depackzp = $02\n        include \"depack_fast.asm\"\n",
       "depack_fast: depackzp = $2 overlaps the zero page of sim65_machine.asm, $02 and $03"},
      {"expandzp from $00", "expandzp = $00\n        include \"expand_words.asm\"\n",
       "expand_words: expandzp = $0 overlaps the zero page of sim65_machine.asm, $02 and $03"},
      {"streamzp on $03, defined after the include",
       "depackget = readbyte\n        include \"depack_stream.asm\"\nstreamzp = $03\n",
       "depack_stream: streamzp = $3 overlaps the zero page of sim65_machine.asm, $02 and $03"},
      {"the machine twice", "        include \"sim65_machine.asm\"\n",
       "sim65_machine: include it first, and once: it sets the program's org"},
      // Programs that need several passes, the guards' own included.
      {"depack_small after the code, depackzp last",
       "main    jsr depack\n        lda #0\n        jmp exit\n        include "
       "\"depack_small.asm\"\n"
       "depackzp = $F0\n",
       ""},
      {"depack_fast after a gap that grows on the second pass",
       "depackzp = $F0\n        ds.b gap\n        include \"depack_fast.asm\"\ngap = 20\n", ""},
      {"expand_words before its dictionary, then sprite_band",
       "expandzp = $F0\nbandzp = $F8\n        include \"expand_words.asm\"\n"
       "        include \"sprite_band.asm\"\nmostusedword0 dc.b \"AB\"\nwordlengthtbl dc.b 2\n",
       ""},
      {"depack_stream with depack_fast, which has other names",
       "streamzp = $F0\ndepackget = readbyte\ndepackzp = $F4\n        include "
       "\"depack_stream.asm\"\n"
       "        include \"depack_fast.asm\"\n",
       ""},
      {"zero page right after the machine's",
       "depackzp = $04\n        include \"depack_small.asm\"\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string text = c.text;
    // True when the text brings no main of its own and needs the default one; adding that to a
    // text that starts with "main    jsr depack" would define main twice.
    const bool program_ends = text.find("main ") == std::string::npos;
    test::RunResult r = Assemble(dir, machine + text + (program_ends ? end : ""));
    const std::string log = r.out + r.err;
    if (*c.message == '\0') {
      EXPECT_EQ(r.status, 0) << log;
      // The messages for a double include, for two rival routines and for a misplaced machine
      // contain this word, so none of them may be printed even when dasm returns 0.
      EXPECT_EQ(log.find("include"), std::string::npos) << log;
    } else {
      EXPECT_NE(r.status, 0) << log;
      EXPECT_NE(log.find(std::string(c.message) + "\n"), std::string::npos) << log;
      // Shows that an ERR directive stopped the assembly, not just some other error that happened
      // to come along with the message.
      EXPECT_NE(log.find("ERR pseudo-op encountered"), std::string::npos) << log;
    }
  }
}

// The routines before the machine: the org is unknown where they are
// assembled, and dasm would list every label as unresolved. A program
// without the machine whose org is defined later still assembles.
TEST_F(TargetGuardsTest, RoutinesBeforeTheOrgAreNamed) {
  static const struct {
    const char* routine;
    const char* before;
  } kCases[] = {
      {"depack_fast.asm", "depackzp = $F0\n"},
      {"expand_fast.asm", "expandzp = $F0\nexpandtable = $C000\n"},
      {"sprite_band.asm", "bandzp = $F0\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.routine);
    // Drops the four characters of ".asm": "depack_fast.asm" has 15, which leaves the 11 of
    // "depack_fast", the prefix of the expected message.
    const std::string name = std::string(c.routine).substr(0, std::string(c.routine).size() - 4);
    test::TempDir dir;
    // The machine does follow here, so exit gets defined, but its org comes too late for the
    // routine above it.
    test::RunResult wrong =
        Assemble(dir, std::string(c.before) + "        include \"" + c.routine + "\"\n" +
                          "        include \"sim65_machine.asm\"\nmain    jmp exit\n");
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE((wrong.out + wrong.err)
                  .find(name + ": included before the program's org: include sim65_machine.asm"
                               " (or set an org) first\n"),
              std::string::npos)
        << wrong.out << wrong.err;
    // start is defined on the last line, so the first pass meets the routine with an org it cannot
    // work out yet. The guard has to wait for a later pass, when start is $1000, instead of
    // stopping at once.
    test::RunResult own =
        Assemble(dir, std::string("        processor 6502\n        org start\n") + c.before +
                          "        include \"" + c.routine + "\"\nstart = $1000\n");
    EXPECT_EQ(own.status, 0) << own.out << own.err;
  }
}

}  // namespace
