/*
 * Builds a 6502 harness with dasm, runs it in sim65 and compares the memory dump it prints with
 * the memory it started from. Assemble yields the binary and symbols, Simulate runs that binary,
 * and CheckedMemory holds the dump against InitialMemory, which is worked out from the same binary
 * and symbols. The temporary folder must therefore last until the check is done.
 */
#include "sim65_util.h"

#include <cstdio>
#include <cstdlib>

#include "assembler.h"

namespace sim {

void SimTest::SetUp() {
  dasm_ = test::FindCommand("dasm");
  sim65_ = test::FindCommand("sim65");
  TEST_REQUIRE_TOOL(!dasm_.empty(), "dasm");
  TEST_REQUIRE_TOOL(!sim65_.empty(), "sim65");
}

std::string Harness(const std::string& name) { return HARNESS_DIR "/" + name; }

Program Assemble(const std::string& dasm, const test::TempDir& dir, const std::string& path,
                 const Defines& defines) {
  Program p;
  // The file names are fixed, so a second Assemble into the same folder replaces these files:
  // check one run before assembling the next.
  p.binary = dir / "program.bin";
  std::vector<std::string> args = {path,
                                   "-o" + p.binary,
                                   "-f3",
                                   "-s" + (dir / "program.sym"),
                                   "-I" + dir.path(),
                                   "-I" TARGET_DIR,
                                   "-I" HARNESS_DIR,
                                   "-v0"};
  for (const auto& [name, value] : defines)
    args.push_back("-D" + name + "=" + std::to_string(value));
  test::RunResult r = test::Run(dasm, args);
  p.log = r.out + r.err;
  EXPECT_EQ(r.status, 0) << p.log;
  EXPECT_EQ(p.log.find("unable to open"), std::string::npos) << p.log;
  // EXPECT records a failure but does not return, so the conditions are tested again; the caller
  // then gets the log but no symbols.
  if (r.status != 0 || p.log.find("unable to open") != std::string::npos) return p;
  p.symbols = test::ReadSymbols(dir / "program.sym");
  p.ok = true;
  return p;
}

test::RunResult Simulate(const std::string& sim65, const Program& program, long cycle_limit) {
  return test::Run(sim65, {"-x", std::to_string(cycle_limit), program.binary});
}

namespace {

constexpr long kMemory = 0x10000;
constexpr long kTop = 0xFFF0;  // sim_top: sim65's entry points lie above

// Mixing in the high byte makes equal offsets in different pages differ: $1234 gives $34 ^ $12 ^
// $5A = $7C.
unsigned char Pattern(long address) {
  return static_cast<unsigned char>((address & 0xFF) ^ (address >> 8) ^ 0x5A);
}

long Symbol(const Program& program, const std::string& name) {
  auto it = program.symbols.find(name);
  EXPECT_NE(it, program.symbols.end()) << name << " is not defined";
  return it == program.symbols.end() ? 0 : it->second;
}

}  // namespace

std::string InitialMemory(const Program& program) {
  std::string memory(kMemory, '\xFF');
  const std::string file = test::ReadFile(program.binary);
  EXPECT_GT(file.size(), 12u);
  if (file.size() <= 12) return memory;
  // The header: "sim65", version, processor, stack pointer, load address,
  // reset address.
  const long load = static_cast<unsigned char>(file[8]) | static_cast<unsigned char>(file[9]) << 8;
  EXPECT_LE(load + static_cast<long>(file.size()) - 12, kMemory);
  // Equal lengths keep the image at 64 KiB: a 112-byte file loading at $0200 puts its 100 program
  // bytes at $0200 to $0263.
  memory.replace(static_cast<size_t>(load), file.size() - 12, file, 12);
  auto fill = [&memory](long first, long end) {
    for (long a = first; a < end; ++a)
      memory[static_cast<size_t>(a)] = static_cast<char>(Pattern(a));
  };
  // The fills come after the copy because the harness writes its pattern at run time, over what
  // was loaded.
  fill(0x09, 0x100);
  fill(Symbol(program, "sim_fill1"), Symbol(program, "sim_fill1end"));
  fill(Symbol(program, "sim_fill2"), kTop);
  return memory;
}

std::string CheckedMemory(const Program& program, const test::RunResult& run,
                          const std::vector<Range>& changed, std::string* printed) {
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GE(run.out.size(), static_cast<size_t>(kTop));
  if (run.status != 0 || run.out.size() < static_cast<size_t>(kTop)) return "";
  // The dump is the last kTop bytes, so 65530 bytes of output leave 10 printed ones. The size
  // check above keeps this unsigned subtraction from wrapping.
  const size_t before = run.out.size() - static_cast<size_t>(kTop);
  if (printed != nullptr) *printed = run.out.substr(0, before);
  std::string memory = run.out.substr(before);
  EXPECT_EQ(static_cast<unsigned char>(memory[8]) & 0x08, 0) << "the decimal flag is still set";

  const std::string initial = InitialMemory(program);
  std::vector<Range> skip = {{0x00, 0x09}, {0x100, 0x300}};
  skip.insert(skip.end(), changed.begin(), changed.end());
  std::string wrong;
  int count = 0;
  for (long a = 0; a < kTop; ++a) {
    bool skipped = false;
    for (const Range& r : skip) skipped = skipped || (a >= r.first && a < r.end);
    const size_t i = static_cast<size_t>(a);
    if (skipped || memory[i] == initial[i]) continue;
    // Every difference counts towards the failure, but only the first eight are listed.
    if (++count <= 8) {
      char line[64];
      std::snprintf(line, sizeof line, " $%04lX: $%02X, was $%02X", a,
                    static_cast<unsigned char>(memory[i]), static_cast<unsigned char>(initial[i]));
      wrong += line;
    }
  }
  EXPECT_EQ(count, 0) << "bytes written outside the output:" << wrong;
  return memory;
}

long Word(const std::string& memory, long address) {
  const size_t i = static_cast<size_t>(address);
  // Without the casts, bytes from $80 up could turn negative where char is signed. Bytes $34 $12
  // give $1234; address + 1 must lie inside the memory too.
  return static_cast<unsigned char>(memory[i]) | static_cast<unsigned char>(memory[i + 1]) << 8;
}

std::vector<Example> AsmBlocks(const std::string& path, const std::string& name) {
  std::vector<Example> blocks;
  const std::string text = test::ReadFile(path);
  size_t line = 1;
  bool in_block = false;
  Example current;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(at, end - at);
    // The opening fence must match the whole row, while any row starting with three backquotes
    // closes the block.
    if (!in_block && row == "```asm") {
      in_block = true;
      // The line number is that of the fence, counted from 1, so the text starts one line below
      // it.
      current = {name + ":" + std::to_string(line), ""};
    } else if (in_block && row.rfind("```", 0) == 0) {
      in_block = false;
      blocks.push_back(current);
    } else if (in_block) {
      current.text += row + "\n";
    }
    at = end + 1;
    ++line;
  }
  EXPECT_FALSE(in_block) << name << " ends inside a block";
  return blocks;
}

std::string Pack(const std::string& data) {
  test::TempDir dir;
  test::WriteFile(dir / "data", data);
  EXPECT_EQ(test::Run(SQUASHIMG, {dir / "data", dir / "stream"}).status, 0);
  // The stream is read into the result before dir's destructor removes the folder.
  return test::ReadFile(dir / "stream");
}

}  // namespace sim
