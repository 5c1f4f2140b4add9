#include "depacker.h"

#include <cstring>

// A run's path through the depacker: Depack() asks Reader::Fill() for the
// source's next window (from a file, one read of up to 256 KiB, byte_io.h);
// DepackWindow() decodes whole runs from it while the longest run surely
// fits in what is left; the runs near the window's end, which may go on in
// the next window, are read a byte at a time with Reader::Get(), which also
// meets the end of the stream and lets Depack() complete a cut run. Each run
// goes straight into the Writer's storage (Reserve(), Commit()).

namespace codec {
namespace {

using streams::Reader;
using streams::Writer;

// Decodes whole runs straight from the source's window while a longest run
// (control byte and 128 payload bytes) surely fits in it, so that no run needs
// a bounds check. Every run writes a full kMaxRun bytes, a fixed size that
// compiles to a few vector stores, and keeps only its own length of them.
// Writing only each run's own length instead, unsquashimg takes 1.85 to 1.94
// times as long on bench/codec.sh's picture data and 1.19 to 1.41 times on
// its noise (built so and timed in alternating pairs with this build, two
// runs of 61 pairs, medians, written to /dev/null; two builds of the same
// code differed by up to 6 % there).
void DepackWindow(Reader& in, Writer& out) {
  const uint8_t* p = in.pos();
  const uint8_t* const end = in.end();
  while (static_cast<size_t>(end - p) > kMaxRun) {
    uint8_t* dst = out.Reserve(kMaxRun);
    uint8_t control = *p++;
    size_t length = RunLength(control);
    if (IsRepeat(control)) {
      std::memset(dst, *p++, kMaxRun);
    } else {
      std::memcpy(dst, p, kMaxRun);
      p += length;
    }
    out.Commit(dst + length);
  }
  in.Skip(static_cast<size_t>(p - in.pos()));
}

}  // namespace

CodecStatus Depack(Reader& in, Writer& out) {
  // Once a write has failed, nothing more is read (out.Reserve() is where the
  // writes happen): output that goes nowhere is no reason to wait for a pipe
  // or to read a device for ever.
  for (;;) {
    if (in.Fill()) {
      DepackWindow(in, out);
      if (out.failed()) return CodecStatus::kWriteError;
    }
    // Near the end of a window, one run at a time, byte by byte.
    int control = in.Get();
    if (control == Reader::kEnd) return in.failed() ? CodecStatus::kReadError : CodecStatus::kOk;
    size_t length = RunLength(static_cast<uint8_t>(control));
    uint8_t* dst = out.Reserve(kMaxRun);
    if (out.failed()) return CodecStatus::kWriteError;
    if (IsRepeat(static_cast<uint8_t>(control))) {
      int value = in.Get();
      if (value == Reader::kEnd && in.failed()) return CodecStatus::kReadError;
      // A missing value byte is read as the end marker, whose low bits are all ones.
      std::memset(dst, value == Reader::kEnd ? kMissingByte : value, length);
      out.Commit(dst + length);
      if (value == Reader::kEnd) return CodecStatus::kTruncated;
      continue;
    }
    for (size_t i = 0; i < length; ++i) {
      int c = in.Get();
      if (c == Reader::kEnd) {
        out.Commit(dst + i);
        if (in.failed()) return CodecStatus::kReadError;
        std::memset(dst + i, kMissingByte, length - i);
        out.Commit(dst + length);
        return CodecStatus::kTruncated;
      }
      dst[i] = static_cast<uint8_t>(c);
    }
    out.Commit(dst + length);
  }
}

}  // namespace codec
