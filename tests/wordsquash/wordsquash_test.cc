// Tests of the wordsquash core in memory: the scanning rules, the console
// report, the rewritten text and its tables, the flaws, read errors, and
// agreement with the plain model over many generated sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_streams.h"
#include "passes.h"
#include "scanner.h"
#include "string_rules.h"
#include "test_util.h"
#include "wordsquash_example.h"
#include "wordsquash_model.h"
#include "wordsquash_run.h"

namespace wordsquash {
namespace {

using namespace std::string_literals;
using test::RunCore;

// Records what the scanner reports: finished words folded, joined by '|';
// the pending tail as it stands; and all of it in order, the words in braces
// and the pending tail in angle brackets.
struct Recorder {
  std::string words;
  std::string pending;
  std::string all;
  void Gap(const uint8_t* p, size_t n) { all.append(reinterpret_cast<const char*>(p), n); }
  void Word(const uint8_t* p, size_t n) {
    if (!words.empty()) words += '|';
    for (size_t i = 0; i < n; ++i) words += static_cast<char>(Fold(p[i]));
    all += '{' + std::string(reinterpret_cast<const char*>(p), n) + '}';
  }
  void Pending(const uint8_t* p, size_t n) {
    pending.assign(reinterpret_cast<const char*>(p), n);
    all += '<' + pending + '>';
  }
};

// The rewrite of `source` with an empty dictionary: every word folded.
std::string FoldedRewrite(const std::string& source) {
  static Dictionary empty;
  std::string out;
  platform::MemorySource memory(source);
  platform::Reader reader(memory);
  test::StringSink sink(&out);
  uint8_t buffer[kMinRewriteBuffer];
  platform::Writer writer(sink, buffer, sizeof buffer);
  RewriteNotes notes;
  EXPECT_EQ(RewriteText(reader, empty, writer, &notes), PassStatus::kOk);
  writer.Finish();
  return out;
}

TEST(ScannerTest, CutsStringsIntoWords) {
  static const struct {
    const char* name;
    std::string line;
    const char* words;
    const char* pending;
    std::string rewritten;  // with no dictionary
  } kCases[] = {
      {"worked example", "room1: dc.b \"You're in a dark+ness. Go north-west?\",0\n",
       "YOU|RE|IN|A|DARK|NESS|GO|NORTH|WEST", "",
       "room1: dc.b \"YOU'RE IN A DARKNESS. GO NORTH-WEST?\",0\n"},
      {"empty string", "\"\",0\n", "", "", "\"\",0\n"},
      {"spaces and delimiters only", "\"   \" \",'. ?-!:\"\n", "", "", "\"   \" \",'. ?-!:\"\n"},
      {"every delimiter ends a word", "\"a,b'c.d e?f-g!h:i\"", "A|B|C|D|E|F|G|H|I", "",
       "\"A,B'C.D E?F-G!H:I\""},
      {"case folds", "\"Hello HELLO hello\"", "HELLO|HELLO|HELLO", "", "\"HELLO HELLO HELLO\""},
      {"one letter", "\"I\"", "I", "", "\"I\""},
      {"word characters", "\"3rd;ok\tx\ry\xE9\\z\"", "3RD;OK\tX\rY\xE9\\Z", "",
       "\"3RD;OK\tX\rY\xE9\\Z\""},
      {"colon ends a word", "\"a:b\"", "A|B", "", "\"A:B\""},
      {"joiner", "\"sun+shine\"", "SUN|SHINE", "", "\"SUNSHINE\""},
      {"joiner before delimiter", "\"sun+ shine\"", "SUN|SHINE", "", "\"SUN SHINE\""},
      {"joiner after joiner", "\"a++b\"", "A|+B", "", "\"A+B\""},
      {"quote after joiner", "\"a+\"b\" c\",0\n", "A|\"B", "0\n", "\"A\"B\" c\",0\n"},
      {"joiner ends the text", "\"ab+", "AB", "", "\"AB"},
      {"zero byte ends the text", std::string("\"ab\0cd\"\n", 8), "", "ab", "\"AB"},
      {"unclosed string", "x: \"abc def\n", "ABC", "def\n", "x: \"ABC DEF\n"},
      {"outside untouched", "Lbl+1: lda #'a',x ; go-on!\n", "", "", "Lbl+1: lda #'a',x ; go-on!\n"},
      {"quote in a comment", "  rts ; \"done\" here\n", "DONE", "", "  rts ; \"DONE\" here\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The scan reads past the end of the text, as TextLines allows.
    std::string padded = c.line + std::string(kScanSlack, 'x');
    const uint8_t* text = reinterpret_cast<const uint8_t*>(padded.data());
    size_t size = std::min(c.line.find('\0'), c.line.size());
    // The byte-at-a-time scanner is the statement of the rules; the
    // others tell what it tells, whichever path the text took.
    Recorder plain;
    bool open = ScanTextPlain(text, size, 0, plain);
    EXPECT_EQ(plain.words, c.words);
    EXPECT_EQ(plain.pending, c.pending);
    EXPECT_EQ(FoldedRewrite(c.line), c.rewritten);
    Recorder scanned;
    EXPECT_EQ(ScanText(text, size, 0, scanned), open);
    EXPECT_EQ(scanned.all, plain.all);
    Recorder general;
    EXPECT_EQ(ScanAnyText(text, size, 0, general), open);
    EXPECT_EQ(general.all, plain.all);
  }
}

// Lines of the bytes that the string rules look at, mixed with letters, of
// every length a text line can have and from every start: the block scan and
// the general path tell what the byte-at-a-time scanner tells, and a line
// whose strings all close with no joiner before a quote or a joiner takes the
// block scan.
TEST(ScannerTest, BothPathsAgreeWithThePlainScanner) {
  const std::string alphabet = "aaaaaaaaBBBxy    \",+:.'-";
  size_t closed = 0;  // lines that the faster path took
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::string choices = test::RandomBytes(kMaxLineLength + kScanSlack + 1, 256, seed);
    size_t size = seed % (kMaxLineLength + 1);
    std::string line;
    for (char choice : choices) line += alphabet[static_cast<uint8_t>(choice) % alphabet.size()];
    const uint8_t* text = reinterpret_cast<const uint8_t*>(line.data());
    size_t start = size == 0 ? 0 : seed * 7 % size;
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << ", start " << start << ": " << line.substr(0, size));
    Recorder plain;
    Recorder scanned;
    Recorder general;
    bool open = ScanTextPlain(text, size, start, plain);
    ASSERT_EQ(ScanText(text, size, start, scanned), open);
    ASSERT_EQ(ScanAnyText(text, size, start, general), open);
    ASSERT_EQ(scanned.all, plain.all);
    ASSERT_EQ(general.all, plain.all);
    Recorder again;
    closed += ScanClosedStrings(text, size, start, again);
  }
  // Both paths were taken often.
  EXPECT_GT(closed, 300u);
  EXPECT_LT(closed, 2700u);
}

// Runs of whole lines, scanned at once off their blocks' classes, and the
// lines between them, against the byte-at-a-time scanner line by line: lines
// of the bytes that the rules look at, of every length up to the longest, so
// that the words, strings and joiners of a run cross the boundaries of its
// blocks.
TEST(ScannerTest, RunsAgreeWithThePlainScanner) {
  const std::string alphabet = "aaaaaaaaaaaaBBxy      ,+.'-";
  size_t scanned_runs = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::string choices = test::RandomBytes(4000, 256, seed);
    std::string source;
    std::string line;
    bool inside = false;
    for (char choice : choices) {
      uint8_t c = static_cast<uint8_t>(choice);
      if (c % 13 == 0) {
        line += '"';
        inside = !inside;
      } else {
        line += alphabet[c % alphabet.size()];
      }
      // Lines of 1 to kMaxLineLength bytes, their strings closed.
      if (line.size() + 2 >= (seed * 7 + c) % kMaxLineLength || line.size() + 2 >= kMaxLineLength) {
        if (inside) line += '"';
        source += line + "\n";
        line.clear();
        inside = false;
      }
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    platform::MemorySource memory(source);
    platform::Reader reader(memory);
    TextLines lines(reader);
    LineRun run;
    // As the passes read: runs where the window holds them, else one line;
    // the lines alone are scanned by ScanText().
    for (;;) {
      Recorder scanned;
      Recorder plain;
      if (lines.NextRun(kRunBlocks * 64, &run)) {
        if (!ScanRun(run, scanned)) continue;
        ++scanned_runs;
        ForEachLine(run, [&](const uint8_t* text, size_t size) {
          ASSERT_FALSE(ScanTextPlain(text, size, 0, plain));
        });
      } else {
        const uint8_t* text;
        size_t size;
        if (!lines.Next(&text, &size)) break;
        ASSERT_EQ(ScanText(text, size, 0, scanned), ScanTextPlain(text, size, 0, plain));
      }
      ASSERT_EQ(scanned.all, plain.all);
    }
  }
  EXPECT_GT(scanned_runs, 100u);
}

// Lines of every length from 0 to 160 characters, a zero byte in some, each
// with its line end; and the text lines they make.
std::vector<std::string> LinesOfEveryLength() {
  std::vector<std::string> lines;
  for (size_t n = 0; n <= 160; ++n) {
    std::string line(n, static_cast<char>('a' + n % 26));
    if (n % 7 == 3) line[n / 2] = '\0';
    lines.push_back(line + "\n");
  }
  return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}
std::vector<std::string> TextLinesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> text;
  for (const std::string& line : lines) {
    for (size_t at = 0; at < line.size(); at += kMaxLineLength) {
      std::string piece = line.substr(at, kMaxLineLength);
      text.push_back(piece.substr(0, piece.find('\0')));
    }
  }
  return text;
}

TEST(ScannerTest, CutsTheSourceIntoTextLines) {
  static const struct {
    const char* name;
    std::string source;
    std::vector<std::string> lines;
  } kCases[] = {
      {"empty source", "", {}},
      {"no final line end", "a\nb", {"a\n", "b"}},
      {"empty lines", "\n\n", {"\n", "\n"}},
      {"158 characters and the line end",
       std::string(158, 'x') + "\n",
       {std::string(158, 'x') + "\n"}},
      {"159 characters and the line end",
       std::string(159, 'x') + "\n",
       {std::string(159, 'x'), "\n"}},
      {"long line",
       std::string(320, 'x'),
       {std::string(159, 'x'), std::string(159, 'x'), std::string(2, 'x')}},
      {"zero byte ends the text", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
      {"lines of every length", Joined(LinesOfEveryLength()), TextLinesOf(LinesOfEveryLength())},
  };
  for (const auto& c : kCases) {
    for (size_t window : {size_t{1}, size_t{3}, size_t{100}, SIZE_MAX}) {
      SCOPED_TRACE(testing::Message() << c.name << ", window " << window);
      platform::MemorySource memory(c.source, window);
      platform::Reader reader(memory);
      TextLines lines(reader);
      std::vector<std::string> got;
      const uint8_t* text;
      size_t size;
      while (lines.Next(&text, &size)) got.emplace_back(reinterpret_cast<const char*>(text), size);
      EXPECT_EQ(got, c.lines);
      EXPECT_EQ(lines.bytes(), static_cast<int64_t>(c.source.size()));
    }
  }
}

// The classes of the block at p by every path this processor can take
// against the plain path's.
void ExpectClassesOfEveryPath(const uint8_t* p) {
  BlockClasses plain = ClassifyBlockPlain(p);
  auto expect_same = [&](const BlockClasses& fast, const char* path) {
    EXPECT_EQ(fast.separators, plain.separators) << path;
    EXPECT_EQ(fast.quotes, plain.quotes) << path;
    EXPECT_EQ(fast.joiners, plain.joiners) << path;
    EXPECT_EQ(fast.colons, plain.colons) << path;
    EXPECT_EQ(fast.line_ends, plain.line_ends) << path;
  };
  expect_same(ClassifyBlock<Isa::kSse2>(p), "SSE2");
#if PLATFORM_HAS_AVX2
  if (platform::HasAvx2()) expect_same(ClassifyBlock<Isa::kAvx2>(p), "AVX2");
#endif
}

TEST(ScannerTest, FastPathsAgreeWithThePlainOnes) {
  std::string bytes = test::RandomBytes(64 * 512, 256, 7);
  bytes += std::string(",'. ?-!:\"+ abc,'. ?-!:\"+xyz,'. ?-!:\"+\t\n\r\x80\xFF,'. ?-!:\"+ 0123456");
  // Every byte next to the special ones and to a to z, in every position.
  std::string edges = "\x1F !\"#&'()*+,-./9:;>?@`az{\x7F\x80\xDF\xE0\xFF";
  for (int i = 0; i < 64; ++i) bytes += edges.substr(static_cast<size_t>(i) % edges.size()) + edges;
  bytes += std::string(64, '\0');
  for (size_t at = 0; at + 64 <= bytes.size(); at += 61) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    ExpectClassesOfEveryPath(p);
    for (size_t size = 0; size <= kMaxWordLength; ++size) {
      WordKey fast;
      WordKey plain;
      internal::FoldKey(p, size, &fast);
      internal::FoldKeyPlain(p, size, &plain);
      ASSERT_TRUE(std::equal(fast.lanes, fast.lanes + kKeySize / 8, plain.lanes)) << size;
      ASSERT_EQ(fast.length, size);
      if (size <= internal::kShortWordLength) {
        internal::ShortKey fast_short = internal::FoldShort(p, size);
        ASSERT_EQ(fast_short.lanes[0], plain.lanes[0]) << size;
        ASSERT_EQ(fast_short.lanes[1], plain.lanes[1]) << size;
      }
    }
    for (uint8_t c : {uint8_t{'"'}, uint8_t{':'}, p[0], p[17], p[47]}) {
      for (size_t size = 0; size <= 48; ++size) {
        const void* hit = std::memchr(p, c, size);
        size_t expected = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - p) : size;
        ASSERT_EQ(FindByte(p, size, c), expected) << size;
      }
    }
  }
}

// The fast paths on bytes that end at a guard page right after the margin
// each may read, so that one which reads further crashes; and the plain
// forms that no x86-64 build takes otherwise.
TEST(ScannerTest, FastPathsStayInsideTheirMargins) {
  test::GuardedBlock block(4096);
  const std::string noise = test::RandomBytes(512, 256, 9);
  // Ends at the guard page: the last `readable` bytes before it.
  auto place = [&](const std::string& bytes, size_t readable) {
    uint8_t* at = block.end() - readable;
    std::memcpy(at, bytes.data(), readable);
    return static_cast<const uint8_t*>(at);
  };
  // The searches read nothing past what they search.
  std::string text(kMaxLineLength, 'a');
  for (size_t line_end = 0; line_end <= text.size(); ++line_end) {
    for (size_t zero : {SIZE_MAX, size_t{0}, line_end - 1, line_end + 1}) {
      std::string bytes = text;
      if (line_end < bytes.size()) bytes[line_end] = '\n';
      if (zero < bytes.size()) bytes[zero] = '\0';
      size_t expected = kMaxLineLength;  // the first line end, unless a zero byte comes first
      for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\n') {
          expected = i;
          break;
        }
      }
      const uint8_t* p = place(bytes, bytes.size());
      ASSERT_EQ(FindLineEnd(p), expected) << "line end " << line_end << " zero " << zero;
    }
  }
  for (size_t size = 0; size <= 48; ++size) {
    for (size_t hit = 0; hit <= size; ++hit) {
      std::string bytes = std::string(size, 'a');
      if (hit < bytes.size()) bytes[hit] = '"';
      const uint8_t* p = place(bytes, size);
      ASSERT_EQ(FindByte(p, size, '"'), hit) << size;
    }
  }
  for (size_t at = 0; at + 64 <= noise.size(); at += 7) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    const uint8_t* p = place(noise.substr(at), 64);
    ExpectClassesOfEveryPath(p);
    const uint8_t* word = place(noise.substr(at), kKeySize);
    for (size_t size = 0; size <= kMaxWordLength; ++size) {
      WordKey fast;
      WordKey plain;
      internal::FoldKey(word, size, &fast);
      internal::FoldKeyPlain(word, size, &plain);
      ASSERT_TRUE(std::equal(fast.lanes, fast.lanes + kKeySize / 8, plain.lanes)) << size;
    }
    const uint8_t* short_word = place(noise.substr(at), internal::kShortWordLength);
    for (size_t size = 0; size <= internal::kShortWordLength; ++size) {
      internal::ShortKey fast = internal::FoldShort(short_word, size);
      internal::ShortKey plain = internal::FoldShortPlain(short_word, size);
      ASSERT_EQ(fast.lanes[0], plain.lanes[0]) << size;
      ASSERT_EQ(fast.lanes[1], plain.lanes[1]) << size;
    }
  }
}

// A stored word against a key that differs in one bit of one byte, or not
// at all; the bytes stored are the word's, on any host.
TEST(WordTableTest, KeyCompareAgreesWithThePlainOne) {
  const char kWord[] = "abcdefghijklmnopqrstuvwxyz01234";
  WordKey key;
  internal::FoldKey(reinterpret_cast<const uint8_t*>(kWord), 31, &key);
  alignas(16) uint8_t stored[kKeySize];
  internal::StoreLanes(stored, key.lanes, kKeySize / 8);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(stored), kKeySize),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"s + '\0');
  for (size_t byte = 0; byte <= kKeySize; ++byte) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}}) {
      alignas(16) uint8_t other[kKeySize];
      std::memcpy(other, stored, kKeySize);
      if (byte < kKeySize) other[byte] ^= flip;
      ASSERT_EQ(internal::SameKey(other, key.lanes), internal::SameKeyPlain(other, key.lanes))
          << byte;
      ASSERT_EQ(internal::SameKey(other, key.lanes), byte == kKeySize) << byte;
    }
  }
}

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

// Words "AA", "AB", ... of two letters or more, all different.
std::string NumberedWord(size_t n) {
  std::string w = "W";
  do {
    w += static_cast<char>('A' + n % 26);
    n /= 26;
  } while (n != 0);
  return w;
}

TEST(StatisticsTest, DictionaryStopsAt160) {
  std::string source;
  for (size_t n = 0; n < 200; ++n) {
    source += "l: \"" + NumberedWord(n) + " " + NumberedWord(n) + "\"\n";
  }
  test::CoreRun run = RunCore(source);
  EXPECT_NE(run.report.find("\n160. " + NumberedWord(159) + " (2 times)\n160 sorted words.\n"),
            std::string::npos);
  EXPECT_EQ(run.text.substr(0, run.text.find('\n') + 1), "l: \"\",96,\" \",96,\"\"\n");
  EXPECT_NE(run.text.find("l: \"\",255,\" \",255,\"\"\n"), std::string::npos);
  EXPECT_NE(run.text.find("l: \"" + NumberedWord(160) + " "), std::string::npos);
  EXPECT_NE(run.tables.find("\nmostusedword159: dc.b \"" + NumberedWord(159) + "\"\n\n"),
            std::string::npos);
  EXPECT_EQ(run.tables.substr(run.tables.size() - 9), " dc.b 3\n\n");
}

TEST(StatisticsTest, FullWordTableCountsTheTotalOnly) {
  std::string source;
  for (size_t n = 0; n < kWordSlots; ++n) source += "l: \"" + NumberedWord(n) + "\"\n";
  // Past the last slot: a new word twice, and a stored word again.
  source += "l: \"late late " + NumberedWord(7) + "\"\n";
  test::CoreRun run = RunCore(source);
  EXPECT_EQ(run.report, "4097 labels found.\n4096 different words found.\n4099 words total.\n1. " +
                            NumberedWord(7) + " (2 times)\n1 sorted words.\n");
  EXPECT_NE(run.text.find("\nl: \"LATE LATE \",96,\"\"\n"), std::string::npos);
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

TEST(RewriteTest, Flaws) {
  const std::string code = "Inputfile line 1: byte ";
  const std::string open = "Inputfile line 1: string still open at the line end\n";
  const std::string zero = "Inputfile line 1: zero byte ends the line early\n";
  std::string many;
  for (int n = 0; n < 23; ++n) many += "\"~\"\n";
  std::string twenty;
  for (int n = 1; n <= 20; ++n) {
    twenty +=
        "Inputfile line " + std::to_string(n) + ": byte 126 in a string reads as a word code\n";
  }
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
      {"overlong word", "\"" + std::string(40, 'x') + "\x80\"",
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
       "\"" + std::string(158, ' ') + "\"~\"" + std::string(156, ' ') + "\0\n\"~"s,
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
    // A comment line in front of it puts the line at every place in a block of
    // 64 bytes, so that a long one touches up to four blocks.
    for (size_t pad = 0; pad < 64; ++pad) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << pad << " bytes in front");
      std::string source = ordinary;
      source.append(";").append(pad, 'p').append("\n").append(c.line);
      if (c.line.back() == '\n') source.append(ordinary);
      test::CoreRun by_runs = RunCore(source, {.capacity = platform::kIoBlockSize});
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
          window >= 1000 && seed % 3 == 0 ? platform::kIoBlockSize : kMinRewriteBuffer;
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
