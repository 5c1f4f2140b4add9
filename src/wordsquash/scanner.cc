#include "scanner.h"

#include <bit>

namespace wordsquash {

void TextLines::Measure(const uint8_t* text, size_t n, size_t* size) {
  // The text ends at the first zero byte; the line end, if any, is last.
  const void* zero = std::memchr(text, 0, n);
  cut_by_zero_ = zero != nullptr;
  ends_line_ = text[n - 1] == kLineEnd;
  bytes_ += static_cast<int64_t>(n);
  *size = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : n;
}

bool TextLines::NextPiece(const uint8_t** text, size_t* size) {
  if (!reader_.Fill()) return false;
  size_t available = static_cast<size_t>(reader_.end() - reader_.pos());
  const uint8_t* start = reader_.pos();
  size_t limit = available < kMaxLineLength ? available : kMaxLineLength;
  const void* end = std::memchr(start, kLineEnd, limit);
  if (end || limit == kMaxLineLength) {
    size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - start) + 1 : limit;
    reader_.Skip(n);
    if (available - n >= kScanSlack) {
      // The whole line and the slack are in the window: hand it out in place.
      *text = start;
    } else {
      std::memcpy(line_, start, n);
      *text = line_;
    }
    Measure(*text, n, size);
    return true;
  }
  // The line goes on in the next window, or the source ends within it.
  size_t n = 0;
  for (;;) {
    std::memcpy(line_ + n, start, limit);
    reader_.Skip(limit);
    n += limit;
    if (end || n == kMaxLineLength || !reader_.Fill()) break;
    available = static_cast<size_t>(reader_.end() - reader_.pos());
    limit = available < kMaxLineLength - n ? available : kMaxLineLength - n;
    start = reader_.pos();
    end = std::memchr(start, kLineEnd, limit);
    if (end) limit = static_cast<size_t>(static_cast<const uint8_t*>(end) - start) + 1;
  }
  *text = line_;
  Measure(line_, n, size);
  return true;
}

}  // namespace wordsquash
