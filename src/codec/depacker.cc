#include "codec/depacker.h"

#include <cstring>

namespace codec {

using platform::Reader;
using platform::Writer;

CodecStatus Depack(Reader& in, Writer& out) {
  for (;;) {
    int control = in.Get();
    if (control == Reader::kEnd) return in.failed() ? CodecStatus::kReadError : CodecStatus::kOk;
    size_t length = RunLength(static_cast<uint8_t>(control));
    uint8_t* dst = out.Reserve(kMaxRun);
    if (IsRepeat(static_cast<uint8_t>(control))) {
      int value = in.Get();
      if (value == Reader::kEnd && in.failed()) return CodecStatus::kReadError;
      // A missing value byte is read as the end marker, whose low bits are all ones.
      std::memset(dst, value == Reader::kEnd ? kMissingByte : value, length);
      out.Commit(dst + length);
      if (value == Reader::kEnd) return CodecStatus::kTruncated;
      continue;
    }
    // A literal run may straddle the source's windows.
    while (length > 0) {
      if (!in.Fill()) {
        if (in.failed()) {
          out.Commit(dst);
          return CodecStatus::kReadError;
        }
        std::memset(dst, kMissingByte, length);
        out.Commit(dst + length);
        return CodecStatus::kTruncated;
      }
      size_t avail = static_cast<size_t>(in.end() - in.pos());
      size_t n = avail < length ? avail : length;
      std::memcpy(dst, in.pos(), n);
      in.Skip(n);
      dst += n;
      length -= n;
    }
    out.Commit(dst);
  }
}

}  // namespace codec
