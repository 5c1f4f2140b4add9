#include "packer.h"

#include <cassert>
#include <cstring>

#include "run_search.h"

namespace codec {
namespace {

using internal::CountEqual;
using internal::FindTriple;
using platform::Reader;
using platform::Writer;

// A window this long lets the literal fast path look at, and copy, a whole
// run's worth of bytes plus the overlap of its 16-byte compares without a
// bounds check.
constexpr size_t kFastLiteralWindow = kMaxRun + 32;
static_assert(kFastLiteralWindow >= kMaxRun - 2 + internal::kTripleSlack);

// The packer's state between bytes. In literal state `pending_` holds the
// bytes of the literal run being gathered, no three equal in a row; in repeat
// state only their number and their common value matter.
class Packer {
 public:
  explicit Packer(Writer& out) : out_(out) {}

  // Consumes [p, end): whole runs straight from the window where it is long
  // enough, single bytes near its end. What is left pending is settled by the
  // next window or by Finish().
  void Consume(const uint8_t* p, const uint8_t* end) {
    while (p < end) {
      if (repeat_) {
        p = ConsumeRepeat(p, end);
      } else if (static_cast<size_t>(end - p) >= kFastLiteralWindow) {
        p = ConsumeLiteralFast(p);
      } else {
        StepLiteral(*p++);
      }
    }
  }

  // End of input: whatever is pending leaves as a run of the current kind;
  // after a limit flush in repeat state that may be 1 or 2 copies.
  void Finish() {
    if (n_ == 0) return;
    if (repeat_) {
      WriteRepeat();
    } else {
      WriteLiteral(pending_, n_, nullptr, 0);
    }
    n_ = 0;
  }

 private:
  void WriteRepeat() {
    uint8_t* dst = out_.Reserve(2);
    dst[0] = RepeatControl(n_);
    dst[1] = value_;
    out_.Commit(dst + 2);
  }

  // A literal run of the bytes a[0, an) followed by b[0, bn). Both copies
  // move a whole run's worth of bytes, a fixed size the compiler turns into a
  // few vector moves; the bytes past the run are overwritten by the next one.
  // a and b must each be readable for kMaxRun bytes.
  void WriteLiteral(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    assert(an + bn >= 1 && an + bn <= kMaxRun);
    uint8_t* dst = out_.Reserve(1 + 2 * kMaxRun);
    dst[0] = LiteralControl(an + bn);
    std::memcpy(dst + 1, a, kMaxRun);
    if (bn != 0) std::memcpy(dst + 1 + an, b, kMaxRun);
    out_.Commit(dst + 1 + an + bn);
  }

  // One byte in literal state: the plain rule. A third equal byte in a row
  // turns the two before it into the start of a repeat run.
  void StepLiteral(uint8_t c) {
    if (n_ >= 2 && pending_[n_ - 1] == c && pending_[n_ - 2] == c) {
      if (n_ > 2) WriteLiteral(pending_, n_ - 2, nullptr, 0);
      repeat_ = true;
      value_ = c;
      n_ = 3;
      return;
    }
    pending_[n_++] = c;
    if (n_ == kMaxRun) {  // a full run leaves before the next byte is looked at
      WriteLiteral(pending_, kMaxRun, nullptr, 0);
      n_ = 0;
    }
  }

  // Literal state with at least kFastLiteralWindow bytes at w. The run being
  // gathered is pending_[0, n_) followed by w; find where its first triple
  // ends, j, counted from the start of the run, as StepLiteral would meet it.
  const uint8_t* ConsumeLiteralFast(const uint8_t* w) {
    const size_t n = n_;
    assert(n < kMaxRun);
    size_t j = kMaxRun;  // no triple before the run is full
    if (n >= 2 && pending_[n - 2] == w[0] && pending_[n - 1] == w[0]) {
      j = n;
    } else if (n >= 1 && n + 1 < kMaxRun && pending_[n - 1] == w[0] && w[0] == w[1]) {
      j = n + 1;
    } else if (n + 2 < kMaxRun) {
      // Triples wholly inside the window: w[k..k+2] ends at j = n + 2 + k.
      j = n + 2 + FindTriple(w, kMaxRun - n - 2);
    }
    if (j == kMaxRun) {
      WriteLiteral(pending_, n, w, kMaxRun - n);
      n_ = 0;
      return w + (kMaxRun - n);
    }
    // The first j - 2 bytes of the run stay literal; the triple starts a repeat.
    const size_t literal = j - 2;
    if (literal > 0) {
      if (literal <= n) {
        WriteLiteral(pending_, literal, nullptr, 0);
      } else {
        WriteLiteral(pending_, n, w, literal - n);
      }
    }
    repeat_ = true;
    value_ = w[j - n];
    n_ = 3;
    return w + (j - n + 1);
  }

  // Repeat state: take equal bytes up to a full run, many at a time.
  const uint8_t* ConsumeRepeat(const uint8_t* p, const uint8_t* end) {
    if (n_ == 0) {  // after a limit flush the next byte starts the run, whatever it is
      value_ = *p++;
      n_ = 1;
      return p;
    }
    size_t room = kMaxRun - n_;
    size_t avail = static_cast<size_t>(end - p);
    size_t same = CountEqual(p, avail < room ? avail : room, value_);
    p += same;
    n_ += same;
    if (n_ == kMaxRun) {
      WriteRepeat();
      n_ = 0;  // state stays repeat: see ConsumeRepeat's first case
      return p;
    }
    if (p == end) return p;  // the run may go on in the next window
    // A different byte ends the run.
    repeat_ = false;
    if (n_ >= kMinRepeat) {
      WriteRepeat();
      n_ = 0;  // the different byte begins the literal run: leave it to literal state
      return p;
    }
    // Only after a limit flush can one or two copies be pending: they and the
    // different byte begin a literal run.
    for (size_t i = 0; i < n_; ++i) pending_[i] = value_;
    pending_[n_++] = *p++;
    return p;
  }

  Writer& out_;
  bool repeat_ = false;
  uint8_t value_ = 0;
  size_t n_ = 0;
  uint8_t pending_[kMaxRun];
};

}  // namespace

CodecStatus Pack(Reader& in, Writer& out) {
  Packer packer(out);
  // Once a write has failed, no window more is read: output that goes
  // nowhere is no reason to wait for a pipe or to read a device for ever.
  while (!out.failed() && in.Fill()) {
    packer.Consume(in.pos(), in.end());
    in.Skip(static_cast<size_t>(in.end() - in.pos()));
  }
  packer.Finish();
  if (in.failed()) return CodecStatus::kReadError;
  return out.failed() ? CodecStatus::kWriteError : CodecStatus::kOk;
}

}  // namespace codec
