// Turns the input into an assembler-like source (one token per byte: words
// that recur, joiners, quotes, delimiters, line ends, lines longer than a text
// line) and checks that the rewritten text, with every code expanded to its
// dictionary entry, is the source with its strings folded to upper case and
// its joiners dropped: no character is lost, moved or carried to a later line.
// The flaw lines must be those of the plain model.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "wordsquash_model.h"
#include "wordsquash_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string source =
      plain::MakeSource(std::string(reinterpret_cast<const char*>(bytes), size));
  test::CoreRun run = test::RunCore(source);
  std::vector<std::string> dictionary;
  for (size_t k = 0; k < run.dictionary->size(); ++k) {
    dictionary.emplace_back(reinterpret_cast<const char*>(run.dictionary->word(k)),
                            run.dictionary->length(k));
  }
  FUZZ_CHECK_SAME(plain::ExpandCodes(run.text, dictionary), plain::FoldStrings(source));
  FUZZ_CHECK_SAME(run.flaws, plain::Wordsquash(source).flaws);
  return 0;
}
