/*
 * Serves test input window by window. The failing and guarded sources each wrap another source,
 * hold what is left of its current window in pending_, and fetch the next only once that is used
 * up.
 */
#include "byte_streams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test {

using streams::ReadStatus;

ReadStatus FailingSource::Next(const uint8_t** data, size_t* size) {
  // Tested before inner_ is asked: with 50 good bytes and windows of 8, six full windows and one
  // of 2 precede the error.
  if (left_ == 0) return ReadStatus::kReadError;
  if (pending_size_ == 0) {
    ReadStatus status = inner_.Next(&pending_, &pending_size_);
    if (status != ReadStatus::kOk) return status;
  }
  size_t n = pending_size_ < left_ ? pending_size_ : left_;
  *data = pending_;
  *size = n;
  pending_ += n;
  pending_size_ -= n;
  left_ -= n;
  return ReadStatus::kOk;
}

EndlessSource::EndlessSource(std::string_view pattern, size_t window, size_t limit)
    : pattern_size_(pattern.size()), window_(window), limit_(limit) {
  while (repeated_.size() < pattern.size() + window) repeated_.append(pattern);
}

ReadStatus EndlessSource::Next(const uint8_t** data, size_t* size) {
  // Only whole windows go out, so a limit of 10 with windows of 4 gives three, 12 bytes in all.
  if (windows_ * window_ >= limit_) return ReadStatus::kEnd;
  ++windows_;
  *data = reinterpret_cast<const uint8_t*>(repeated_.data()) + offset_;
  *size = window_;
  offset_ = (offset_ + window_) % pattern_size_;
  return ReadStatus::kOk;
}

void GuardedBlock::Refused() {
  std::fprintf(stderr, "guarded memory of %zu bytes refused by the system\n", size_);
  std::abort();
}

ReadStatus GuardedSource::Next(const uint8_t** data, size_t* size) {
  if (pending_size_ == 0) {
    ReadStatus status = inner_.Next(&pending_, &pending_size_);
    if (status != ReadStatus::kOk) return status;
  }
  size_t n = pending_size_ < block_.size() ? pending_size_ : block_.size();
  // Aligned to the end of the block, so that even a short piece touches the guard page.
  uint8_t* at = block_.end() - n;
  std::memcpy(at, pending_, n);
  *data = at;
  *size = n;
  pending_ += n;
  pending_size_ -= n;
  return ReadStatus::kOk;
}

}  // namespace test
