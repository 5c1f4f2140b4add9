// The ca65, ACME and 64tass forms of the routines (target/ca65, target/acme,
// target/64tass), held to the dasm sources: they are what tools/asmforms
// makes of them now; every variant of every routine assembles to dasm's
// bytes, so that every sim65 test and figure of the dasm routine holds for
// them; each form gives the help at assembly that the dasm form gives; and
// every example of target/README.md, translated by the same tool, builds
// the same program under each assembler and runs in sim65.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assembler.h"
#include "sim65_util.h"
#include "test_util.h"

namespace {

const char* const kForms[] = {"ca65", "acme", "64tass"};
const char* const kRoutines[] = {"sim65_machine.asm", "depack_small.asm", "depack_fast.asm",
                                 "depack_stream.asm", "expand_words.asm", "expand_fast.asm",
                                 "sprite_band.asm"};

// How often `part` occurs in `text`.
long Count(const std::string& text, const std::string& part) {
  long n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Built {
  int status = -1;
  std::string binary;  // the program's bytes
  std::string log;     // what the assembler (and ld65) printed
};

// Whether a dasm listing shows a branch taken across a page: from the
// address after it to its target.
bool BranchesAcrossAPage(const std::string& listing) {
  // A line of code: its number, address, bytes, mnemonic and operand.
  static const std::set<std::string> kBranches = {"bcc", "bcs", "beq", "bmi",
                                                  "bne", "bpl", "bvc", "bvs"};
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string number, address, opcode, offset, mnemonic;
    if (!(words >> number >> address >> opcode >> offset >> mnemonic)) continue;
    if (address.size() != 4 || offset.size() != 2 || !kBranches.count(mnemonic)) continue;
    const long next = std::stol(address, nullptr, 16) + 2;
    long jump = std::stol(offset, nullptr, 16);
    if (jump >= 0x80) jump -= 0x100;
    if (((next + jump) ^ next) & 0xFF00) return true;
  }
  return false;
}

class TargetFormsTest : public sim::SimTest {
 protected:
  void SetUp() override {
    sim::SimTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    for (const char* tool : {"ca65", "ld65", "acme", "64tass"})
      TEST_REQUIRE_TOOL(!test::FindCommand(tool).empty(), tool);
  }

  // `command` run by the shell in `dir`, with `args` as "$1"...
  static test::RunResult Shell(const test::TempDir& dir, const std::string& command,
                               const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"-c", "cd \"$0\" && " + command, dir.path()};
    all.insert(all.end(), args.begin(), args.end());
    return test::Run("/bin/sh", all);
  }

  // The dasm program `text` in the syntax of `form`, by tools/asmforms.
  static std::string Translate(const test::TempDir& dir, const std::string& form,
                               const std::string& text) {
    test::WriteFile(dir / "source.asm", text);
    test::RunResult r =
        test::Run(ASMFORMS, {"--program", form, dir / "source.asm", dir / "translated.asm"});
    EXPECT_EQ(r.status, 0) << r.err;
    return test::ReadFile(dir / "translated.asm");
  }

  // Assembles the dasm program `text` with `form` ("dasm" or one of
  // kForms) in `dir`, next to the files it includes, as target/README.md
  // tells its users: ca65 linked by ld65 with target/ca65/sim65.cfg where
  // the program includes the machine, else at its .org.
  static Built Assemble(const test::TempDir& dir, const std::string& form,
                        const std::string& text) {
    const std::string folder = std::string(TARGET_DIR "/") + form;
    test::RunResult r;
    if (form == "dasm") {
      test::WriteFile(dir / "main.asm", text);
      r = Shell(dir, "dasm main.asm -f3 -I\"$1\" -omain.bin", {TARGET_DIR});
      // dasm only warns of a file it cannot open, with status 0.
      if ((r.out + r.err).find("nable to open") != std::string::npos) r.status = 1;
    } else {
      test::WriteFile(dir / "main.asm", Translate(dir, form, text));
      if (form == "ca65") {
        const bool machine = text.find("sim65_machine.asm") != std::string::npos;
        test::WriteFile(dir / "flat.cfg",
                        "MEMORY { M: start = $0000, size = $10000, file = %O; }\n"
                        "SEGMENTS { CODE: load = M; }\n");
        r = Shell(dir,
                  "ca65 main.asm -I \"$1\" --bin-include-dir . -o main.o && "
                  "ld65 -C \"$2\" main.o -o main.bin",
                  {folder, machine ? folder + "/sim65.cfg" : "flat.cfg"});
      } else if (form == "acme") {
        r = Shell(dir, "acme -I \"$1\" --strict-segments -f plain -o main.bin main.asm", {folder});
      } else {
        r = Shell(dir, "64tass -q -b -I \"$1\" -o main.bin main.asm", {folder});
      }
    }
    Built b;
    b.status = r.status;
    b.log = r.out + r.err;
    if (b.status == 0) b.binary = test::ReadFile(dir / "main.bin");
    return b;
  }
};

TEST_F(TargetFormsTest, FormsAreWhatTheToolMakesOfTheDasmSources) {
  test::TempDir dir;
  test::RunResult r = test::Run(ASMFORMS, {TARGET_DIR, PROJECT_DIR "/tools/asmforms", dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* form : kForms) {
    for (const char* routine : kRoutines) {
      SCOPED_TRACE(std::string(form) + "/" + routine);
      const std::string made = test::ReadFile(dir / (std::string(form) + "/" + routine));
      const std::string committed =
          test::ReadFile(std::string(TARGET_DIR "/") + form + "/" + routine);
      EXPECT_EQ(test::FirstDifference(made, committed), -1)
          << "run: asmforms target tools/asmforms target";
    }
  }
}

TEST_F(TargetFormsTest, EveryVariantAssemblesToDasmsBytes) {
  // Each routine with and without each optional callback and dictionary;
  // the callbacks and the dictionary at fixed addresses.
  const std::string dict = "mostusedword0 = $5000\nwordlengthtbl = $5123\n";
  static const struct {
    const char* name;
    const char* routine;
    const char* defines;
  } kVariants[] = {
      {"the machine", "sim65_machine.asm", ""},
      {"depack_small", "depack_small.asm", ""},
      {"depack_fast", "depack_fast.asm", ""},
      {"depack_stream to memory", "depack_stream.asm", "depackget = $1234\n"},
      {"depack_stream through depackput", "depack_stream.asm",
       "depackget = $1234\ndepackput = $2345\n"},
      {"expand_words to memory", "expand_words.asm", "DICT"},
      {"expand_words to memory, no dictionary", "expand_words.asm", ""},
      {"expand_words through expandput", "expand_words.asm", "expandput = $2345\nDICT"},
      {"expand_words through expandput, no dictionary", "expand_words.asm", "expandput = $2345\n"},
      {"expand_fast to memory", "expand_fast.asm", "DICT"},
      {"expand_fast to memory, 40 entries", "expand_fast.asm", "expandentries = 40\nDICT"},
      {"expand_fast to memory, no dictionary", "expand_fast.asm", ""},
      {"expand_fast through expandput", "expand_fast.asm", "expandput = $2345\nDICT"},
      {"expand_fast through expandput, no dictionary", "expand_fast.asm", "expandput = $2345\n"},
      {"sprite_band", "sprite_band.asm", ""},
  };
  for (const auto& v : kVariants) {
    std::string defines = v.defines;
    if (defines.size() >= 4 && defines.compare(defines.size() - 4, 4, "DICT") == 0)
      defines = defines.substr(0, defines.size() - 4) + dict;
    const bool machine = std::string(v.routine) == "sim65_machine.asm";
    // The examples' zero-page base and another; their origin, after the
    // machine, and one at which a branch of the routine crosses a page.
    for (int zp : {0xF0, 0x40}) {
      const std::string bases = "depackzp = " + std::to_string(zp) +
                                "\nstreamzp = " + std::to_string(zp) +
                                "\nexpandzp = " + std::to_string(zp) +
                                "\nbandzp = " + std::to_string(zp) + "\nexpandtable = $C000\n";
      const std::string body = bases + defines + "        include \"" + v.routine + "\"\n";
      std::vector<std::string> programs = {std::string("        include \"sim65_machine.asm\"\n") +
                                           (machine ? "" : body) + "main    rts\n"};
      if (!machine) {
        // From the middle of the routine at the page boundary down, the
        // first origin at which dasm's listing shows a branch across it.
        test::TempDir dir;
        const std::string at = "        processor 6502\n        org ";
        Built first = Assemble(dir, "dasm", at + "$1000\n" + body);
        ASSERT_EQ(first.status, 0) << v.name << "\n" << first.log;
        const long size = static_cast<long>(first.binary.size());
        long origin = 0x1100 - size / 2;
        for (; origin > 0x1100 - size; --origin) {
          test::WriteFile(dir / "main.asm", at + std::to_string(origin) + "\n" + body);
          ASSERT_EQ(
              Shell(dir, "dasm main.asm -f3 -I\"$1\" -omain.bin -lmain.lst", {TARGET_DIR}).status,
              0);
          if (BranchesAcrossAPage(test::ReadFile(dir / "main.lst"))) break;
        }
        ASSERT_GT(origin, 0x1100 - size) << v.name << ": no branch crosses a page";
        programs.push_back(at + std::to_string(origin) + "\n" + body);
      }
      for (const std::string& program : programs) {
        SCOPED_TRACE(std::string(v.name) + ", zero page " + std::to_string(zp) + ":\n" + program);
        test::TempDir dasm_dir;
        Built expected = Assemble(dasm_dir, "dasm", program);
        ASSERT_EQ(expected.status, 0) << expected.log;
        for (const char* form : kForms) {
          SCOPED_TRACE(form);
          test::TempDir dir;
          Built built = Assemble(dir, form, program);
          ASSERT_EQ(built.status, 0) << built.log;
          EXPECT_EQ(built.binary.size(), expected.binary.size());
          EXPECT_EQ(test::FirstDifference(built.binary, expected.binary), -1);
        }
        if (machine) break;  // the machine lies where it lies
      }
      if (machine) break;
    }
  }
}

TEST_F(TargetFormsTest, EveryFormGivesTheHelpAtAssembly) {
  // A program of the machine, `before` the include of `routine`, a call,
  // and `after`: whether it assembles, and what each form must print (in
  // the order of kForms), each line once.
  static const struct {
    const char* name;
    const char* routine;
    const char* before;
    const char* after;
    bool ok[3];  // in the order of kForms
    const char* message[3];
  } kCases[] = {
      {"depack_stream without depackget",
       "depack_stream.asm",
       "",
       "",
       {false, false, false},
       {"depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
        "depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
        "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"}},
      {"expand_words, expandput through an undefined name",
       "expand_words.asm",
       "expandput = putchar\n",
       "",
       {false, false, false},
       {"Symbol 'putchar' is undefined", "Value not defined (putchar)",
        "not defined symbol 'putchar'"}},
      {"expand_fast, expandput through an undefined name",
       "expand_fast.asm",
       "expandput = putchar\n",
       "",
       {false, false, false},
       {"Symbol 'putchar' is undefined", "Value not defined (putchar)",
        "not defined symbol 'putchar'"}},
      {"depack_stream, depackput through an undefined name",
       "depack_stream.asm",
       "depackget = readbyte\ndepackput = putbyte\n",
       "",
       {false, false, false},
       {"Symbol 'putbyte' is undefined", "Value not defined (putbyte)",
        "not defined symbol 'putbyte'"}},
      {"expand_words, expandput's routine after the include: ACME must know it before",
       "expand_words.asm",
       "expandput = putchar\n",
       "putchar jmp chrout\n",
       {true, false, true},
       {"expand_words: output through expandput",
        "expand_words: expandput is defined through a name that is not defined before the include",
        "expand_words: output through expandput"}},
      {"expand_words through the machine's chrout",
       "expand_words.asm",
       "expandput = chrout\n",
       "",
       {true, true, true},
       {"expand_words: output through expandput", "expand_words: output through expandput",
        "expand_words: output through expandput"}},
      {"expand_words to memory",
       "expand_words.asm",
       "",
       "",
       {true, true, true},
       {"expand_words: output to memory at expanddst",
        "expand_words: output to memory at expanddst",
        "expand_words: output to memory at expanddst"}},
      {"expand_fast through the machine's chrout",
       "expand_fast.asm",
       "expandput = chrout\n",
       "",
       {true, true, true},
       {"expand_fast: output through expandput", "expand_fast: output through expandput",
        "expand_fast: output through expandput"}},
      {"expand_fast to memory",
       "expand_fast.asm",
       "",
       "",
       {true, true, true},
       {"expand_fast: output to memory at expanddst", "expand_fast: output to memory at expanddst",
        "expand_fast: output to memory at expanddst"}},
      {"depack_stream through depackput",
       "depack_stream.asm",
       "depackget = readbyte\ndepackput = chrout\n",
       "",
       {true, true, true},
       {"depack_stream: output through depackput", "depack_stream: output through depackput",
        "depack_stream: output through depackput"}},
      {"depack_stream to memory",
       "depack_stream.asm",
       "depackget = readbyte\n",
       "",
       {true, true, true},
       {"depack_stream: output to memory at streamdst",
        "depack_stream: output to memory at streamdst",
        "depack_stream: output to memory at streamdst"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string routine = c.routine;
    const std::string entry = routine == "depack_stream.asm" ? "depackstream" : "expandwords";
    const std::string program = std::string("        include \"sim65_machine.asm\"\n") +
                                "streamzp = $F0\nexpandzp = $F0\nexpandtable = $C000\n" + c.before +
                                "        include \"" + routine + "\"\n" + "main    jsr " + entry +
                                "\n        lda #0\n" + "        jmp exit\n" + c.after;
    for (size_t f = 0; f < std::size(kForms); ++f) {
      SCOPED_TRACE(kForms[f]);
      test::TempDir dir;
      Built built = Assemble(dir, kForms[f], program);
      EXPECT_EQ(built.status == 0, c.ok[f]) << built.log;
      // Once: 64tass shows the directive's line too, the message quoted.
      const std::string message = c.message[f];
      EXPECT_EQ(Count(built.log, message) - Count(built.log, "\"" + message), 1) << built.log;
    }
  }
}

TEST_F(TargetFormsTest, EveryFormNamesTheIncludeMistakes) {
  // A program: `text`, after the machine unless it says where, then a main
  // routine. What each form prints (in the order of kForms) as it fails.
  static const struct {
    const char* name;
    const char* text;
    const char* message[3];
  } kCases[] = {
      {"depack_small twice",
       "depackzp = $F0\n        include \"depack_small.asm\"\n"
       "        include \"depack_small.asm\"\n",
       {"depack_small: included twice", "depack_small: included twice",
        "depack_small: included twice"}},
      {"depack_small, then depack_fast",
       "depackzp = $F0\n        include \"depack_small.asm\"\n"
       "        include \"depack_fast.asm\"\n",
       {"depack_fast: depack_small.asm defines depack too: include one of the two",
        "depack_fast: depack_small.asm defines depack too: include one of the two",
        "depack_fast: depack_small.asm defines depack too: include one of the two"}},
      {"expand_fast, then expand_words",
       "expandzp = $F0\nexpandtable = $C000\n        include \"expand_fast.asm\"\n"
       "        include \"expand_words.asm\"\n",
       {"expand_words: expand_fast.asm defines expandwords too: include one of the two",
        "expand_words: expand_fast.asm defines expandwords too: include one of the two",
        "expand_words: expand_fast.asm defines expandwords too: include one of the two"}},
      {"depack_stream twice",
       "streamzp = $F0\ndepackget = readbyte\n        include \"depack_stream.asm\"\n"
       "        include \"depack_stream.asm\"\n",
       {"depack_stream: included twice", "depack_stream: included twice",
        "depack_stream: included twice"}},
      {"sprite_band twice",
       "bandzp = $F0\n        include \"sprite_band.asm\"\n        include \"sprite_band.asm\"\n",
       {"sprite_band: included twice", "sprite_band: included twice",
        "sprite_band: included twice"}},
      {"depackzp on the machine's $02",
       "depackzp = $02\n        include \"depack_fast.asm\"\n",
       {"depack_fast: depackzp = $2 overlaps the zero page of sim65_machine.asm, $02 and $03",
        "overlaps the zero page of sim65_machine.asm, $02 and $03",
        "overlaps the zero page of sim65_machine.asm, $02 and $03"}},
      {"depackget = 0",
       "streamzp = $F0\ndepackget = 0\n        include \"depack_stream.asm\"\n",
       {"depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
        "depack_stream: depackget, the routine that gives the stream, is not defined or is 0",
        "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"}},
      {"the machine twice",
       "        include \"sim65_machine.asm\"\n",
       {"sim65_machine: include it first, and once: it sets the program's org",
        "Segment starts inside another one",
        "sim65_machine: include it first, and once: it sets the program's org"}},
      {"sprite_band before the machine",
       "NO MACHINE bandzp = $F0\n        include \"sprite_band.asm\"\n"
       "        include \"sim65_machine.asm\"\n",
       {"sim65_machine: include it first, and once: it sets the program's org",
        "Program counter undefined",
        "sprite_band: included before the program's org: include sim65_machine.asm (or set an "
        "org) first"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    const std::string alone = "NO MACHINE ";
    const bool machine = text.rfind(alone, 0) != 0;
    text = machine ? "        include \"sim65_machine.asm\"\n" + text : text.substr(alone.size());
    text += "main    lda #0\n        jmp exit\n";
    for (size_t f = 0; f < std::size(kForms); ++f) {
      SCOPED_TRACE(kForms[f]);
      test::TempDir dir;
      Built built = Assemble(dir, kForms[f], text);
      EXPECT_NE(built.status, 0) << built.log;
      EXPECT_NE(built.log.find(c.message[f]), std::string::npos) << built.log;
    }
  }
}

// The command of target/README.md's table that turns wordsquash's dc.b
// lines of text.dict.asm into the directives of `form`.
std::string TablesCommand(const std::string& form) {
  const std::string readme = test::ReadFile(PROJECT_DIR "/target/README.md");
  std::smatch m;
  const std::regex row("\\n\\| " + form + " \\|[^\\n]*`(sed [^`]*text\\.dict\\.asm)`");
  return std::regex_search(readme, m, row) ? m[1].str() : "";
}

TEST_F(TargetFormsTest, EveryExampleRunsUnderEveryAssembler) {
  std::vector<sim::Example> examples =
      sim::AsmBlocks(PROJECT_DIR "/target/README.md", "target/README.md");
  ASSERT_FALSE(examples.empty());
  for (const sim::Example& example : examples) {
    SCOPED_TRACE(example.where);
    // dasm's program and what it writes, which TargetDocsTest holds to what
    // the routine must give.
    test::TempDir dasm_dir;
    const auto convert = [&](const test::TempDir& dir) {
      ASSERT_EQ(test::Run(SQUASHIMG, {SAMPLES_DIR "/level1.pic", dir / "level1.pck"}).status, 0);
      ASSERT_EQ(test::Run(SPRITESLICE, {SAMPLES_DIR "/sprites.bin", dir / "sprites.band"}).status,
                0);
    };
    convert(dasm_dir);
    ASSERT_EQ(test::Run(WORDSQUASH, {SAMPLES_DIR "/text.asm", dasm_dir / "text.dict.asm"}).status,
              0);
    Built expected = Assemble(dasm_dir, "dasm", example.text);
    ASSERT_EQ(expected.status, 0) << expected.log;
    const std::string run = "exec \"$1\" -x 20000000 main.bin <level1.pck";
    test::RunResult expected_run = Shell(dasm_dir, run, {sim65_});
    ASSERT_EQ(expected_run.status, 0);

    for (const char* form : kForms) {
      SCOPED_TRACE(form);
      test::TempDir dir;
      convert(dir);
      if (example.text.find("text.dict.asm") != std::string::npos) {
        // The text in the assembler's syntax, rewritten by wordsquash, and
        // its tables turned into the assembler's directives.
        test::WriteFile(dir / "text.asm",
                        Translate(dir, form, test::ReadFile(SAMPLES_DIR "/text.asm")));
        ASSERT_EQ(test::Run(WORDSQUASH, {dir / "text.asm", dir / "text.dict.asm"}).status, 0);
        const std::string command = TablesCommand(form);
        ASSERT_FALSE(command.empty()) << "target/README.md gives no command for " << form;
        test::RunResult r = Shell(dir, command);
        ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
      }
      Built built = Assemble(dir, form, example.text);
      ASSERT_EQ(built.status, 0) << built.log;
      EXPECT_EQ(test::FirstDifference(built.binary, expected.binary), -1);
      test::RunResult r = Shell(dir, run, {sim65_});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(test::FirstDifference(r.out, expected_run.out), -1);
    }
  }
}

}  // namespace
