// How both passes of wordsquash read their source: cut into text lines, most
// of it handed out as runs of whole lines, and each text scanned by the
// string rules (string_rules.h) on the byte classes of its chunks
// (chunk_scanner.h), or by the general path where those do not suffice.
#ifndef WORDSQUASH_SCANNER_H_
#define WORDSQUASH_SCANNER_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_io.h"
#include "chunk_scanner.h"
#include "simd.h"
#include "string_rules.h"

namespace wordsquash {

// Whole text lines in a row, as TextLines::NextRun() hands them out: each
// ends with a line end, holds no zero byte and is at most kMaxLineLength
// bytes long, so that each is one source line and one text line. The byte
// classes of their chunks are known.
inline constexpr size_t kRunChunks = 64;
// Chunks of 64 bytes that a text line touches at most, wherever it starts: a
// line of kMaxLineLength bytes whose first byte is the last of a chunk.
inline constexpr size_t kLineSpan = (63 + kMaxLineLength + 63) / 64;
struct LineRun {
  const uint8_t* text = nullptr;
  size_t size = 0;  // of all the lines, kScanSlack readable bytes after them
  int64_t lines = 0;
  ChunkClasses classes[kRunChunks];
  // When the statistics pass asks: the labelled lines, and their bytes, a bit
  // a byte.
  int64_t labels = 0;
  uint64_t labelled[kRunChunks + kLineSpan - 1];  // with room for SetLineBits()

  // The chunks that hold the lines.
  size_t chunks() const { return (size + 63) / 64; }
};

// Cuts a source into text lines. A line that the current window of the source
// holds whole, with kScanSlack bytes after it, is handed out in place; any
// other is gathered in line_.
class TextLines {
 public:
  explicit TextLines(streams::Reader& reader) : reader_(reader) {}

  // The text of the next text line: [*text, *text + *size), valid until the
  // next call, with kScanSlack readable bytes after it. False when no line is
  // left (end of the source, or a read error: see Reader::failed()).
  bool Next(const uint8_t** text, size_t* size) {
    const uint8_t* start = reader_.pos();
    size_t available = static_cast<size_t>(reader_.end() - start);
    // The usual case: a whole line in the window with its slack; a zero byte
    // in front of the line end leaves it to NextPiece(). (Finding the classes
    // of a short line's two chunks here, for its scan, measured no gain, even
    // on a source that only this path reads.)
    if (available >= kMaxLineLength + kScanSlack) [[likely]] {
      size_t n = FindLineEnd(start);
      if (n < kMaxLineLength) return Take(start, n + 1, text, size);
    }
    return NextPiece(text, size);
  }

  // The next text lines in a row, at most max_size bytes of them, when the
  // window holds one whole line or more that LineRun allows, with its slack;
  // else false, and Next() takes the next line. With kLabelled the run also
  // notes its labelled lines, and ends in front of one whose label's colon
  // follows a quote, which only Next() scans right.
  template <Isa kIsa = Isa::kBase, bool kLabelled = false>
  bool NextRun(size_t max_size, LineRun* run);

  // Of the text line that Next() gave last: whether a zero byte ended its
  // text early, and whether it ends its source line (it holds the line end).
  bool cut_by_zero() const { return cut_by_zero_; }
  bool ends_line() const { return ends_line_; }
  // Bytes of the source taken into text lines so far.
  int64_t bytes() const { return bytes_; }

 private:
  // Hands out the n bytes at `start`, a whole line in the window.
  bool Take(const uint8_t* start, size_t n, const uint8_t** text, size_t* size) {
    reader_.Skip(n);
    cut_by_zero_ = false;
    ends_line_ = true;
    bytes_ += static_cast<int64_t>(n);
    *text = start;
    *size = n;
    return true;
  }
  // Next() for any other line: one that is cut, holds a zero byte, or is not
  // in the window whole with its slack.
  bool NextPiece(const uint8_t** text, size_t* size);
  // Notes what the line [text, text + n) just taken holds, and sets *size to
  // the length of its text.
  void Measure(const uint8_t* text, size_t n, size_t* size);

  streams::Reader& reader_;
  bool cut_by_zero_ = false;
  bool ends_line_ = false;
  int64_t bytes_ = 0;
  uint8_t line_[kMaxLineLength + kScanSlack] = {};
};

// The scanners that the passes call, defined further down. Each tells
// `action` what string_rules.h says, as ScanTextPlain() does.

// Scans text[start, size) by the string rules, starting outside a string.
// text[size, size + kScanSlack) must be readable. Returns true when the text
// ends inside a string.
template <class Action>
inline bool ScanText(const uint8_t* text, size_t size, size_t start, Action& action);

// ScanText() for the lines of `run`; with kLabelled only the words of its
// labelled lines. Returns false, having told the action nothing, when a line
// of the run is not such a text as ScanChunks() takes; the caller then scans
// its lines one by one.
template <bool kLabelled = false, class Action>
inline bool ScanRun(const LineRun& run, Action& action);

// Calls line(text, size) for each line of `run`, in order.
template <class Line>
inline void ForEachLine(const LineRun& run, Line line);

// ---------------------------------------------------------------------------

// ScanText() for a text whose strings all close and hold no joiner in front
// of a quote or a joiner, as nearly every text does: the byte classes of the
// text from its first quote on are found a chunk at a time and the text is
// scanned off them (ScanChunks()). Returns false, having told the action
// nothing, when the text is not such a text.
template <class Action>
inline bool ScanClosedStrings(const uint8_t* text, size_t size, size_t start, Action& action) {
  size_t open = start + FindByte(text + start, size - start, kQuote);
  if (open == size) {
    action.Gap(text + start, size - start);
    return true;
  }
  const uint8_t* base = text + open;
  size_t span = size - open;
  auto classes_of = [base](size_t b) { return ClassifyChunk(base + 64 * b); };
  return ScanChunks(base, 0, span, (span + 63) / 64, classes_of, AllCounted, text + start, action);
}

template <class Action>
inline bool ScanText(const uint8_t* text, size_t size, size_t start, Action& action) {
  if (ScanClosedStrings(text, size, start, action)) [[likely]] {
    return false;
  }
  return ScanAnyText(text, size, start, action);
}

template <bool kLabelled, class Action>
inline bool ScanRun(const LineRun& run, Action& action) {
  auto classes_of = [&run](size_t b) { return run.classes[b]; };
  auto counted = [&run](size_t b) { return kLabelled ? run.labelled[b] : ~uint64_t{0}; };
  return ScanChunks<kRunChunks>(run.text, 0, run.size, run.chunks(), classes_of, counted, run.text,
                                action);
}

template <class Line>
inline void ForEachLine(const LineRun& run, Line line) {
  for (const uint8_t* text = run.text; text != run.text + run.size;) {
    size_t size = FindByte(text, kMaxLineLength, kLineEnd) + 1;
    line(text, size);
    text += size;
  }
}

// Sets bits [from, to] of a mask of chunks of 64, in which no bit after
// `from` is set yet; to - from < kMaxLineLength, so that the bits span
// kLineSpan chunks at most, and the mask has kLineSpan - 1 chunks more than
// it uses. With no branch: how many chunks a line touches is as good as random.
// Against a loop over the chunks the line touches, 0 to 2.5 %: within the
// noise.
inline void SetLineBits(uint64_t* chunks, size_t from, size_t to) {
  size_t first = from / 64;
  size_t last = to / 64;
  chunks[first] |= ~uint64_t{0} << (from % 64);
  for (size_t k = 1; k < kLineSpan; ++k) {
    chunks[first + k] |= uint64_t{0} - uint64_t{last >= first + k};
  }
  chunks[last] &= ~uint64_t{0} >> (63 - to % 64);
}

template <Isa kIsa, bool kLabelled>
bool TextLines::NextRun(size_t max_size, LineRun* run) {
  const uint8_t* start = reader_.pos();
  size_t available = static_cast<size_t>(reader_.end() - start);
  if (available < kScanSlack + 64) return false;
  size_t chunks = std::min({kRunChunks, (available - kScanSlack) / 64, max_size / 64});
  for (size_t b = 0; b < chunks; ++b) {
    run->classes[b] = ClassifyChunk<kIsa>(start + 64 * b);
    if (kLabelled) run->labelled[b] = 0;
  }
  if (kLabelled) {
    for (size_t b = chunks; b < chunks + kLineSpan - 1; ++b) run->labelled[b] = 0;
  }
  auto colons = [run](size_t b) { return run->classes[b].colons; };
  auto quotes = [run](size_t b) { return run->classes[b].quotes; };
  size_t line = 0;  // where the line being looked at starts
  int64_t lines = 0;
  int64_t labels = 0;
  for (size_t b = 0; b < chunks; ++b) {
    for (uint64_t ends = run->classes[b].line_ends; ends != 0; ends &= ends - 1) {
      size_t end = 64 * b + static_cast<size_t>(std::countr_zero(ends));
      // A zero byte, or a line that is cut into text lines.
      if (start[end] != kLineEnd || end + 1 - line > kMaxLineLength) goto ended;
      if (kLabelled) {
        size_t colon = FirstBitIn(colons, line, end);
        if (colon != end) {
          if (FirstBitIn(quotes, line, colon) != colon) goto ended;
          ++labels;
          SetLineBits(run->labelled, line, end);
        }
      }
      ++lines;
      line = end + 1;
    }
  }
ended:
  if (lines == 0) return false;
  run->text = start;
  run->size = line;
  run->lines = lines;
  run->labels = labels;
  reader_.Skip(line);
  bytes_ += static_cast<int64_t>(line);
  return true;
}

}  // namespace wordsquash

#endif  // WORDSQUASH_SCANNER_H_
