// Byte sources and sinks: the only way the converters' cores see their input
// and output. A core reads a Reader and writes a Writer; whether the bytes come
// from a file (files.h, for the main routines only) or from memory is decided
// by the main routine or the test that builds them. Nothing here knows a file
// or a system call. All storage is supplied by the caller, so nothing is
// allocated while a converter runs.
#ifndef STREAMS_BYTE_IO_H_
#define STREAMS_BYTE_IO_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

namespace streams {

// Size of the buffer that file sources read and file sinks write per system
// call. Large, page-aligned buffers are what make the buffered streams fast.
inline constexpr size_t kIoBufferSize = 256 * 1024;
// What Writer writes at a time while it is full: a multiple of the page size
// of the systems it runs on.
inline constexpr size_t kWriteUnit = 4096;

// A buffer of I/O storage aligned to a page, meant to be declared static.
struct alignas(4096) IoBuffer {
  uint8_t bytes[kIoBufferSize];
};

enum class ReadStatus { kOk, kEnd, kReadError };

// Pull source of bytes, delivered as windows.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Makes the next bytes available. On kOk, [*data, *data + *size) holds one
  // byte or more and stays valid until the next call. kEnd: no byte is left.
  // kReadError: the source failed; it keeps failing.
  virtual ReadStatus Next(const uint8_t** data, size_t* size) = 0;
};

// Push sink of bytes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all `size` bytes; false when they could not all be written.
  virtual bool Write(const uint8_t* data, size_t size) = 0;
  // Ends the output (closes a file); false when that fails.
  virtual bool Close() { return true; }
};

// Bytes of a fixed span of memory, handed out in windows of at most
// `window` bytes (the whole span at once by default). Small windows let tests
// cross every refill boundary of a core's fast paths.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* data, size_t size, size_t window = SIZE_MAX)
      : data_(static_cast<const uint8_t*>(data)), size_(size), window_(window) {}
  explicit MemorySource(const std::string& s, size_t window = SIZE_MAX)
      : MemorySource(s.data(), s.size(), window) {}
  ReadStatus Next(const uint8_t** data, size_t* size) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t window_;
  size_t pos_ = 0;
};

// Buffered reading of single bytes and of windows from a ByteSource.
class Reader {
 public:
  static constexpr int kEnd = -1;

  explicit Reader(ByteSource& source) : source_(source) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The next byte, or kEnd when the source has ended or failed.
  int Get() { return pos_ != end_ ? *pos_++ : Refill(); }

  // Fast-path access: the bytes buffered but not yet consumed. Empty when the
  // buffer is drained; Fill() then fetches the next window.
  const uint8_t* pos() const { return pos_; }
  const uint8_t* end() const { return end_; }
  // Consumes n bytes of the window, n at most end() - pos().
  void Skip(size_t n) {
    assert(n <= static_cast<size_t>(end_ - pos_));
    pos_ += n;
  }
  // Makes at least one byte available; false at the end or on a failure.
  bool Fill();

  // True once the source has reported an error (as opposed to its end).
  bool failed() const { return failed_; }

 private:
  int Refill();

  ByteSource& source_;
  const uint8_t* pos_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool failed_ = false;
  bool ended_ = false;
};

// Buffered writing into caller-owned storage, flushed to a ByteSink whenever
// the storage is full. A failed write is remembered, and later bytes are
// dropped, so that a core need not check every Put(): it checks failed()
// before it reads more of its source, and stops there; Finish() tells of
// every failure, the last flush's included.
class Writer {
 public:
  Writer(ByteSink& sink, uint8_t* buffer, size_t capacity)
      : sink_(sink), begin_(buffer), pos_(buffer), end_(buffer + capacity) {}
  Writer(ByteSink& sink, IoBuffer* buffer) : Writer(sink, buffer->bytes, kIoBufferSize) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Put(uint8_t b) {
    if (pos_ == end_) MakeRoom(1);
    *pos_++ = b;
  }
  void Append(const void* data, size_t size);
  void Append(const char* text);
  // Writes `value` in decimal, with a minus sign when negative.
  void AppendDecimal(long long value);

  // The bytes that the storage holds.
  size_t capacity() const { return static_cast<size_t>(end_ - begin_); }

  // Fast-path access: a span of at least `size` writable bytes (size at most
  // the capacity). Write into it, then Commit() the end of what was written.
  uint8_t* Reserve(size_t size) {
    assert(size <= capacity());
    if (static_cast<size_t>(end_ - pos_) < size) MakeRoom(size);
    return pos_;
  }
  void Commit(uint8_t* new_pos) {
    assert(new_pos >= pos_ && new_pos <= end_);
    pos_ = new_pos;
  }

  // Hands the buffered bytes to the sink.
  void Flush() { Drain(); }
  // Flushes and closes the sink; true when every write and the close worked.
  bool Finish();
  bool failed() const { return failed_; }

 private:
  // Writes what the storage holds, so that `wanted` bytes fit after it. When
  // the storage is full, that is a whole number of kWriteUnit bytes, and the
  // rest moves to its front: a file system takes whole pages written at once
  // faster than pages begun by one write and finished by the next. When it
  // came in, the writes of wordsquash's 79 MiB destination took about 30 ms
  // of the system's time where they had taken 35. Whole runs show it only
  // where unsquashimg writes over an existing file: on bench/codec.sh's
  // 256 MiB, against a build that writes all it holds (15 rounds, a quiet
  // machine), the time ratios' middles were 0.905 there on the picture data
  // and 0.926 on the noise, the other six 0.98 to 1.02 (the same-build
  // control's 0.954 to 1.013); every range still overlapped the control's.
  void MakeRoom(size_t wanted);
  // Writes all that the storage holds.
  void Drain();

  ByteSink& sink_;
  uint8_t* begin_;
  uint8_t* pos_;
  uint8_t* end_;
  bool failed_ = false;
};

}  // namespace streams

#endif  // STREAMS_BYTE_IO_H_
