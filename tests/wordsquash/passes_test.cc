// Tests of the two passes (passes.h) in memory: the console report, the
// rewritten text and its tables, the bytes read, read errors, runs of lines
// against line by line, and agreement with the plain model over many
// generated sources.
#include "passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_io.h"
#include "byte_streams.h"
#include "test_util.h"
#include "wordsquash_example.h"
#include "wordsquash_model.h"
#include "wordsquash_run.h"

namespace wordsquash {
namespace {

using namespace std::string_literals;
using test::RunCore;

TEST(StatisticsTest, Report) {
  std::string long_piece = "a: \"hello" + std::string(150, ' ');
  static const struct {
    const char* name;
    std::string source;
    std::string report;
  } kCases[] = {
      {"worked example",
       "a: dc.b \"the cat and the dog\",0\nb: dc.b \"The dog and a cat\",0\n"
       "   dc.b \"the end\",0\nc: dc.b \"dog, dog!\",0\n",
       "3 labels found.\n4 different words found.\n12 words total.\n1. DOG (4 times)\n"
       "2. THE (3 times)\n3. CAT (2 times)\n4. AND (2 times)\n4 sorted words.\n"},
      {"no colon", " dc.b \"the the\",0\n",
       "0 labels found.\n0 different words found.\n0 words total.\n0 sorted words.\n"},
      {"empty source", "",
       "0 labels found.\n0 different words found.\n0 words total.\n0 sorted words.\n"},
      {"every word once", "a: \"one two\"\nb: \"three\"\n",
       "2 labels found.\n3 different words found.\n3 words total.\n0 sorted words.\n"},
      {"tie goes to the first occurrence", "a: \"cat dog dog\"\nb: \"cat\"\n",
       "2 labels found.\n2 different words found.\n4 words total.\n1. CAT (2 times)\n"
       "2. DOG (2 times)\n2 sorted words.\n"},
      {"case folds", "a: \"Door DOOR door\"\n",
       "1 labels found.\n1 different words found.\n3 words total.\n1. DOOR (3 times)\n"
       "1 sorted words.\n"},
      {"one letter counts in the total only", "a: \"a a I I\"\n",
       "1 labels found.\n0 different words found.\n4 words total.\n0 sorted words.\n"},
      {"comment with a colon is a label", "; note: \"x y\" said\n",
       "1 labels found.\n0 different words found.\n2 words total.\n0 sorted words.\n"},
      {"first colon inside a string", "  dc.b \"Score: 10 points\",0\n",
       "1 labels found.\n0 different words found.\n0 words total.\n0 sorted words.\n"},
      {"text before the colon is not scanned", "\"aa\": \"bb\"\n",
       "1 labels found.\n1 different words found.\n1 words total.\n0 sorted words.\n"},
      {"one label however many colons", "a: b: \"x:y\"\n",
       "1 labels found.\n0 different words found.\n2 words total.\n0 sorted words.\n"},
      {"pieces of a long line", long_piece + "b: \"word word\",0\n" + long_piece + "\"x x\"\n",
       "3 labels found.\n2 different words found.\n4 words total.\n1. HELLO (2 times)\n"
       "2. WORD (2 times)\n2 sorted words.\n"},
      {"unclosed string counts nothing pending", "a: \"the the\nb: \"the\n",
       "2 labels found.\n1 different words found.\n1 words total.\n0 sorted words.\n"},
      {"31 characters are a word, 32 are not",
       "a: \"" + std::string(31, 'q') + " " + std::string(31, 'q') + " " + std::string(32, 'r') +
           " " + std::string(32, 'r') + "\"\n",
       "1 labels found.\n1 different words found.\n4 words total.\n1. " + std::string(31, 'Q') +
           " (2 times)\n1 sorted words.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunCore(c.source).report, c.report);
  }
}

TEST(RewriteTest, WorkedExample) {
  test::CoreRun run = RunCore(test::worked_example::kSource);
  EXPECT_EQ(run.report, test::worked_example::kReport);
  EXPECT_EQ(run.text + run.tables, test::worked_example::kDestination);
}

TEST(RewriteTest, TextAndTables) {
  // The first text line ends with the dictionary word CAVE of a string cut in two.
  std::string cut = "a: \"cave cave" + std::string(142, ' ') + "cave cave\"\n";
  static const struct {
    const char* name;
    std::string source;
    std::string destination;
  } kCases[] = {
      {"empty dictionary", "a: \"one two\"\n", "a: \"ONE TWO\"\n\n\n\n"},
      {"no final line end", "a: \"it it\"",
       "a: \"\",96,\" \",96,\"\"\nmostusedword0: dc.b \"IT\"\n\nwordlengthtbl: dc.b 2\n\n"},
      {"joined dictionary words", "a: \"it it+it\"",
       "a: \"\",96,\" \",96,\"\",96,\"\"\nmostusedword0: dc.b \"IT\"\n\nwordlengthtbl: dc.b 2\n\n"},
      {"lines without a label are rewritten", "a: \"go go\"\n  dc.b \"Go+west\"\n",
       "a: \"\",96,\" \",96,\"\"\n  dc.b \"\",96,\"WEST\"\n\nmostusedword0: dc.b \"GO\"\n\n"
       "wordlengthtbl: dc.b 2\n\n"},
      // What an open string leaves at the end of its text line is written folded in its place,
      // never as a code, and nothing of it reaches a later line.
      {"unclosed string", "a: \"go go go\n\"go\"\n",
       "a: \"\",96,\" \",96,\" GO\n\"\",96,\"\"\n\nmostusedword0: dc.b \"GO\"\n\nwordlengthtbl: "
       "dc.b 2\n\n"},
      {"joiner before the closing quote", "a: \"go go+\" go\n \"go\"\n",
       "a: \"\",96,\" \",96,\"\" GO\n \"\",96,\"\"\n\nmostusedword0: dc.b \"GO\"\n\n"
       "wordlengthtbl: dc.b 2\n\n"},
      {"string cut at 159 characters", cut,
       "a: \"\",96,\" \",96,\"" + std::string(142, ' ') +
           "CAVE cave\"\n\nmostusedword0: dc.b "
           "\"CAVE\"\n\nwordlengthtbl: dc.b 4\n\n"},
      // Words of up to sixteen characters are looked up apart from longer ones: a word
      // that is an entry's first sixteen characters, or an entry followed by more, is no
      // entry.
      {"sixteen characters of a longer entry",
       "a: \"abcdefghijklmnopq abcdefghijklmnopq abcdefghijklmnop\"",
       "a: \"\",96,\" \",96,\" ABCDEFGHIJKLMNOP\"\nmostusedword0: dc.b \"ABCDEFGHIJKLMNOPQ\"\n\n"
       "wordlengthtbl: dc.b 17\n\n"},
      {"an entry of sixteen characters and more",
       "a: \"abcdefghijklmnop abcdefghijklmnop abcdefghijklmnopq\"",
       "a: \"\",96,\" \",96,\" ABCDEFGHIJKLMNOPQ\"\nmostusedword0: dc.b \"ABCDEFGHIJKLMNOP\"\n\n"
       "wordlengthtbl: dc.b 16\n\n"},
      {"overlong word written whole", "a: \"" + std::string(40, 'x') + " xx xx\"",
       "a: \"" + std::string(40, 'X') +
           " \",96,\" \",96,\"\"\nmostusedword0: dc.b \"XX\"\n\nwordlengthtbl: dc.b 2\n\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::CoreRun run = RunCore(c.source);
    EXPECT_EQ(run.text + run.tables, c.destination);
  }
}

TEST(PassesTest, CountTheBytesRead) {
  std::string source = "a: \"x\0y\"\n"s + std::string(400, 'z') + "\n\"w";
  for (size_t window : {size_t{1}, size_t{7}, SIZE_MAX}) {
    SCOPED_TRACE(window);
    test::CoreRun run = RunCore(source, {.window = window});
    EXPECT_EQ(run.stats->bytes, static_cast<int64_t>(source.size()));
    EXPECT_EQ(run.notes.bytes, static_cast<int64_t>(source.size()));
  }
}

TEST(PassesTest, ReadErrorsAreReported) {
  std::string source = "a: \"the cave the cave\"\nb: \"dark\"\n";
  for (size_t fail_at : {size_t{0}, size_t{1}, size_t{20}, source.size()}) {
    SCOPED_TRACE(fail_at);
    test::CoreRun run = RunCore(source, {.window = 7, .fail_at = fail_at});
    EXPECT_EQ(run.counted, PassStatus::kReadError);
    EXPECT_EQ(run.rewritten, PassStatus::kReadError);
  }
  test::CoreRun run = RunCore(source, {.window = 7});
  EXPECT_EQ(run.counted, PassStatus::kOk);
  EXPECT_EQ(run.rewritten, PassStatus::kOk);
}

// Once a write has failed, the rewrite reads no more of the source. Windows
// of a byte and of a few take the text line by line; long ones, with a
// writer as large as the program's, in runs of whole lines.
TEST(PassesTest, RewriteStopsReadingAtTheFirstFailedWrite) {
  static Dictionary empty;
  static RewriteNotes notes;
  const std::string pattern =
      "room1: dc.b \"You're in a dark room\",0\n dc.b \"a wordlongerthansixteenbytes\"\n";
  static const struct {
    size_t window;
    size_t capacity;
  } kCases[] = {
      {1, kMinRewriteBuffer},
      {7, kMinRewriteBuffer},
      {65536, kMinRewriteBuffer},
      {65536, 256 * 1024},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("window " + std::to_string(c.window) + ", capacity " + std::to_string(c.capacity));
    test::EndlessSource source(pattern, c.window, size_t{16} << 20);
    test::FullSink sink(source);
    streams::Reader reader(source);
    std::vector<uint8_t> buffer(c.capacity);
    streams::Writer writer(sink, buffer.data(), buffer.size());
    notes = RewriteNotes{};
    EXPECT_EQ(RewriteText(reader, empty, writer, &notes), PassStatus::kWriteError);
    ASSERT_TRUE(sink.written());
    EXPECT_EQ(sink.windows_after_first_write(), 0u);
  }
}

// Runs of whole lines are scanned at once, and end in front of any line
// that only the line-by-line scan takes right. Each kind of such line, among
// ordinary ones, gives what the line-by-line scan (windows too small for a
// run) gives.
TEST(PassesTest, RunsOfLinesAgreeWithLineByLine) {
  using namespace std::string_literals;
  std::string ordinary;
  for (int n = 0; n < 40; ++n) {
    ordinary.append("l").append(std::to_string(n)).append(": dc.b \"The cave, the door+way\",0\n");
  }
  static const struct {
    const char* name;
    std::string line;
  } kCases[] = {
      {"zero byte outside a string", "a: x\0y \"cave cave\"\n"s},
      {"zero byte inside a string", "a: \"ca\0ve cave\"\n"s},
      {"159 bytes", "a: \""s.append(148, 'x').append(" cave\"\n")},
      {"160 bytes, cut", "a: \""s.append(144, 'x').append(" cave cave\"\n")},
      {"300 bytes, cut twice", "a: \""s.append(289, 'x').append(" cave\"\n")},
      {"a quote in front of the label's colon", "  dc.b \"Score: the cave\",0\n"s},
      {"open string without a label", "  dc.b \"the cave,0\n"s},
      {"open string with a label", "a: dc.b \"the cave,0\n"s},
      {"joiner in front of a quote", "a: dc.b \"B+\", \"the cave\"\n"s},
      {"strings without a label", "  dc.b \"the cave the cave\"\n"s},
      {"a code byte", "a: \"the ~cave\"\n"s},
      {"no line end", "a: \"the cave\""s},
  };
  for (const auto& c : kCases) {
    // A comment line in front of it puts the line at every place in a chunk of
    // 64 bytes, so that a long one touches up to four chunks.
    for (size_t pad = 0; pad < 64; ++pad) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << pad << " bytes in front");
      std::string source = ordinary;
      source.append(";").append(pad, 'p').append("\n").append(c.line);
      if (c.line.back() == '\n') source.append(ordinary);
      test::CoreRun by_runs = RunCore(source, {.capacity = streams::kIoBufferSize});
      test::CoreRun by_lines = RunCore(source, {.window = 100});
      ASSERT_EQ(by_runs.report, by_lines.report);
      ASSERT_EQ(by_runs.text, by_lines.text);
      ASSERT_EQ(by_runs.tables, by_lines.tables);
      ASSERT_EQ(by_runs.flaws, by_lines.flaws);
    }
  }
}

// The program's passes against the plain model, over generated sources read
// in windows small and large: same report, same text, same tables, same flaws;
// and the text with its codes expanded is the source folded inside strings.
// Every other source is one without flaws.
TEST(PassesTest, AgreeWithThePlainModel) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // Some sources long enough for many runs of whole lines, and for a run to
    // meet every kind of line.
    size_t tokens = seed % 25 == 0 ? 40000 : seed * 7 % 1500;
    std::string choices = test::RandomBytes(tokens, 256, seed);
    std::string source = seed % 2 ? plain::MakeSource(choices) : plain::MakeFlawlessSource(choices);
    plain::Run expected = plain::Wordsquash(source);
    if (seed % 2 == 0) {
      ASSERT_EQ(expected.flaws, "") << "seed " << seed;
    }
    for (size_t window : {size_t{1}, size_t{5}, size_t{160}, size_t{1000}, SIZE_MAX}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", window " << window);
      // Where words land in the index must not change what is written.
      HashSeed keys = {
          {seed * 0x9E3779B97F4A7C15u, seed * 0xC2B2AE3D27D4EB4Fu | 1, window, seed | 1}};
      // A writer as large as the program's rewrites runs of many lines at once.
      size_t capacity =
          window >= 1000 && seed % 3 == 0 ? streams::kIoBufferSize : kMinRewriteBuffer;
      test::CoreRun run = RunCore(source, {.window = window, .seed = keys, .capacity = capacity});
      ASSERT_EQ(run.report, expected.report);
      ASSERT_EQ(run.text, expected.text)
          << "first difference at " << test::FirstDifference(run.text, expected.text);
      ASSERT_EQ(run.tables, expected.tables);
      ASSERT_EQ(run.flaws, expected.flaws);
      ASSERT_EQ(run.notes.flaws.total() > 0 ? 3 : 0, expected.status);
    }
    ASSERT_EQ(plain::ExpandCodes(expected.text, expected.dictionary), plain::FoldStrings(source))
        << "seed " << seed;
  }
}

}  // namespace
}  // namespace wordsquash
