/*
 * Passes bytes through borrowed windows and caller-owned storage, calling the source or sink only
 * when these run out. Reader keeps pointers into the source's window, so it asks for the next only
 * once the current one is used up. Writer remembers its first failed write and drops what follows;
 * Finish() must come last, to send the rest and give the result.
 */
#include "byte_io.h"

#include <cstring>

namespace streams {

ReadStatus MemorySource::Next(const uint8_t** data, size_t* size) {
  if (pos_ == size_) return ReadStatus::kEnd;
  size_t n = size_ - pos_;
  if (n > window_) n = window_;
  *data = data_ + pos_;
  *size = n;
  pos_ += n;
  return ReadStatus::kOk;
}

bool Reader::Fill() {
  if (pos_ != end_) return true;
  if (ended_) return false;
  const uint8_t* data = nullptr;
  size_t size = 0;
  switch (source_.Next(&data, &size)) {
    case ReadStatus::kOk:
      pos_ = data;
      end_ = data + size;
      return true;
    case ReadStatus::kReadError:
      failed_ = true;
      break;
    case ReadStatus::kEnd:
      break;
  }
  // An error stops reading just as the end does, and the source is not asked again; only failed_
  // tells the two apart.
  ended_ = true;
  return false;
}

int Reader::Refill() { return Fill() ? *pos_++ : kEnd; }

void Writer::Append(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    if (pos_ == end_) MakeRoom(1);
    size_t room = static_cast<size_t>(end_ - pos_);
    size_t n = size < room ? size : room;
    std::memcpy(pos_, p, n);
    pos_ += n;
    p += n;
    size -= n;
  }
}

void Writer::Append(const char* text) { Append(text, std::strlen(text)); }

void Writer::AppendDecimal(long long value) {
  char digits[24];
  char* p = digits + sizeof digits;
  // Work on the magnitude as unsigned, so the most negative value is exact.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  // Runs at least once, so that 0 still gives a digit.
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  Append(p, static_cast<size_t>(digits + sizeof digits - p));
}

void Writer::MakeRoom(size_t wanted) {
  size_t buffered = static_cast<size_t>(pos_ - begin_);
  size_t rest = buffered % kWriteUnit;
  // With 10000 bytes buffered, rest is 1808: 8192 bytes go out and 1808 move to the front, unless
  // that leaves less than wanted.
  if (buffered == rest || capacity() - rest < wanted) return Drain();
  if (!failed_) failed_ = !sink_.Write(begin_, buffered - rest);
  std::memmove(begin_, begin_ + buffered - rest, rest);
  pos_ = begin_ + rest;
}

void Writer::Drain() {
  if (pos_ != begin_ && !failed_) {
    failed_ = !sink_.Write(begin_, static_cast<size_t>(pos_ - begin_));
  }
  // Emptied after a failure too, so Put() and Append() still find room.
  pos_ = begin_;
}

bool Writer::Finish() {
  Drain();
  bool closed = sink_.Close();
  return !failed_ && closed;
}

}  // namespace streams
