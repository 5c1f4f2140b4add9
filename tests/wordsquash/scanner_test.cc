// Tests of the scanners: the string rules and the byte-at-a-time scanner
// (string_rules.h), the scan 64 bytes at a time (chunk_scanner.h) and the
// scanner that the passes call (scanner.h), the fast ones held to the plain
// ones; and the source cut into text lines.
#include "scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_streams.h"
#include "passes.h"
#include "string_rules.h"
#include "test_util.h"
#include "wordsquash_bytes.h"

namespace wordsquash {
namespace {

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
  streams::MemorySource memory(source);
  streams::Reader reader(memory);
  test::StringSink sink(&out);
  uint8_t buffer[kMinRewriteBuffer];
  streams::Writer writer(sink, buffer, sizeof buffer);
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
// every length a text line can have and from every start: the chunk scan and
// the general path tell what the byte-at-a-time scanner tells, and a line
// whose strings all close with no joiner before a quote or a joiner takes the
// chunk scan.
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

// Runs of whole lines, scanned at once off their chunks' classes, and the
// lines between them, against the byte-at-a-time scanner line by line: lines
// of the bytes that the rules look at, of every length up to the longest, so
// that the words, strings and joiners of a run cross the boundaries of its
// chunks.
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
    streams::MemorySource memory(source);
    streams::Reader reader(memory);
    TextLines lines(reader);
    LineRun run;
    // As the passes read: runs where the window holds them, else one line;
    // the lines alone are scanned by ScanText().
    for (;;) {
      Recorder scanned;
      Recorder plain;
      if (lines.NextRun(kRunChunks * 64, &run)) {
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
      streams::MemorySource memory(c.source, window);
      streams::Reader reader(memory);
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

// The classes of the chunk at p by every path this processor can take
// against the plain path's.
void ExpectClassesOfEveryPath(const uint8_t* p) {
  ChunkClasses plain = ClassifyChunkPlain(p);
  auto expect_same = [&](const ChunkClasses& fast, const char* path) {
    EXPECT_EQ(fast.separators, plain.separators) << path;
    EXPECT_EQ(fast.quotes, plain.quotes) << path;
    EXPECT_EQ(fast.joiners, plain.joiners) << path;
    EXPECT_EQ(fast.colons, plain.colons) << path;
    EXPECT_EQ(fast.line_ends, plain.line_ends) << path;
  };
  expect_same(ClassifyChunk<Isa::kBase>(p), "base");
#if STREAMS_HAS_AVX2
  if (streams::HasAvx2()) expect_same(ClassifyChunk<Isa::kAvx2>(p), "AVX2");
#endif
}

TEST(ScannerTest, FastPathsAgreeWithThePlainOnes) {
  const std::string bytes = test::FastPathBytes();
  for (size_t at = 0; at + 64 <= bytes.size(); at += 61) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    ExpectClassesOfEveryPath(p);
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
  auto place = [&](const std::string& bytes, size_t readable) {
    return test::PlaceBeforeGuard(block, bytes, readable);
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
  }
}

}  // namespace
}  // namespace wordsquash
