// Byte sources and sinks for the tests and the fuzz targets: a sink that
// collects into a string, a source that fails part way, a source without end
// and a sink that takes nothing, and a source whose every window ends where
// memory without access begins, so that a core which reads one byte past a
// window crashes at once.
#ifndef SUPPORT_BYTE_STREAMS_H_
#define SUPPORT_BYTE_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_io.h"

namespace test {

// Appends everything to a string.
class StringSink final : public streams::ByteSink {
 public:
  explicit StringSink(std::string* out) : out_(out) {}
  bool Write(const uint8_t* data, size_t size) override {
    out_->append(reinterpret_cast<const char*>(data), size);
    return true;
  }

 private:
  std::string* out_;
};

// A source that fails after delivering `good` bytes of `inner`: stands for a
// disk that returns an error in the middle of a file.
class FailingSource final : public streams::ByteSource {
 public:
  FailingSource(streams::ByteSource& inner, size_t good) : inner_(inner), left_(good) {}
  streams::ReadStatus Next(const uint8_t** data, size_t* size) override;

 private:
  streams::ByteSource& inner_;
  size_t left_;
  const uint8_t* pending_ = nullptr;
  size_t pending_size_ = 0;
};

// An endless source, as a device or a pipe whose writer never stops:
// `pattern` again and again, in windows of `window` bytes. It counts the
// windows it hands out, and ends once it has handed out `limit` bytes, so
// that a core that never stops reading fails its test instead of hanging it.
class EndlessSource final : public streams::ByteSource {
 public:
  EndlessSource(std::string_view pattern, size_t window, size_t limit);
  streams::ReadStatus Next(const uint8_t** data, size_t* size) override;
  size_t windows() const { return windows_; }

 private:
  std::string repeated_;  // the pattern, long enough for a window from any offset in it
  size_t pattern_size_;
  size_t window_;
  size_t limit_;
  size_t offset_ = 0;
  size_t windows_ = 0;
};

// A sink whose every write fails, as a full disk's. It notes how many
// windows `source` had handed out when the first write came.
class FullSink final : public streams::ByteSink {
 public:
  explicit FullSink(const EndlessSource& source) : source_(source) {}
  bool Write(const uint8_t*, size_t) override {
    if (!written_) windows_at_first_write_ = source_.windows();
    written_ = true;
    return false;
  }
  bool written() const { return written_; }
  // The windows that the source handed out after the first write.
  size_t windows_after_first_write() const { return source_.windows() - windows_at_first_write_; }

 private:
  const EndlessSource& source_;
  bool written_ = false;
  size_t windows_at_first_write_ = 0;
};

// Memory of `size` bytes followed directly by a page that may not be read:
// mmap and mprotect on POSIX systems, VirtualAlloc and VirtualProtect on
// Windows. A system that refuses them ends the process with a message: a test
// must not pass without its guard.
class GuardedBlock {
 public:
  explicit GuardedBlock(size_t size);
  ~GuardedBlock();
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;
  uint8_t* begin() const { return end_ - size_; }
  uint8_t* end() const { return end_; }
  size_t size() const { return size_; }

 private:
  [[noreturn]] void Refused();

  void* mapping_ = nullptr;
  size_t mapping_size_ = 0;
  uint8_t* end_ = nullptr;
  size_t size_;
};

// The windows of `inner`, each copied so that it ends at a guard page; a
// window longer than `capacity` bytes is handed out in pieces. A window stays
// valid until the next call, as the interface promises and no longer.
class GuardedSource final : public streams::ByteSource {
 public:
  explicit GuardedSource(streams::ByteSource& inner, size_t capacity = 64 * 1024)
      : inner_(inner), block_(capacity) {}
  streams::ReadStatus Next(const uint8_t** data, size_t* size) override;

 private:
  streams::ByteSource& inner_;
  GuardedBlock block_;
  const uint8_t* pending_ = nullptr;
  size_t pending_size_ = 0;
};

}  // namespace test

#endif  // SUPPORT_BYTE_STREAMS_H_
