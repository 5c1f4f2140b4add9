#include "packer.h"

#include <cassert>
#include <cstring>

#include "run_search.h"

// A byte's path through the packer, function by function:
//
//   fill     Pack() asks Reader::Fill() for the source's next window, in
//            place: from a file, the bytes of one read of up to 256 KiB
//            (byte_io.h).
//   consume  Packer::Consume() takes the window a run at a time, in the state
//            the window before left (the table below):
//              repeat state        ConsumeRepeat(): CountEqual() counts the
//                                  bytes equal to the run's value, sixteen
//                                  at a time (run_search.h).
//              literal state, at   ConsumeLiteralFast(): FindTriple() finds
//              least 160 bytes     the first three equal bytes in a row,
//              left in the window  sixteen places at a time (run_search.h),
//                                  and the run up to them leaves at once.
//              literal state, near StepLiteral(), a byte at a time; what is
//              the window's end    pending there goes on in the next window.
//   write    WriteLiteral() and WriteRepeat() put a run, its control byte and
//            payload, straight into the Writer's storage (Reserve(),
//            Commit()), which writes it out in large page-aligned buffers.
//   finish   Finish(), at the end of the input, writes what is pending.
//
// The runs are those of the plain state machine that decides byte by byte
// from its state and the two bytes before (tests/support/reference_packer.h,
// the tests' oracle, which the tests hold this packer to on random and
// boundary inputs and every window size). Its states are the Packer's
// members: repeat_, n_ (the bytes pending, or the copies counted) and
// value_. What a byte c does in each:
//
//   state                  byte c                  writes              next state
//   literal, n = 0..127    c equals the last two   pending[0, n - 2),  repeat, 3 copies of c
//   (pending_[0, n), no    pending bytes (n >= 2)  if n > 2
//   three equal in a row)  any other c             -                   literal, n + 1: at 128
//                                                                      the run leaves: literal, 0
//   repeat, n = 1..127     c == value_             -                   repeat, n + 1: at 128
//   copies of value_                                                   the run leaves: repeat, 0
//   repeat, n = 3..127     c != value_             the repeat run      literal, 1: c
//   repeat, n = 1 or 2     c != value_             -                   literal, n + 1: n copies
//                                                                      of value_, then c
//   repeat, n = 0          any c                   -                   repeat, 1 copy of c
//   either, at the end of the input                the pending run,    -
//                                                  if n > 0
//
// A full run leaves before the next byte is looked at, so runs break at 128
// bytes whatever follows. In literal state three equal bytes that the limit
// cuts stay literal (01 ... 7F, then 00 00 00, gives 7F 01 ... 7F 00, then
// 01 00 00). In repeat state the state stays repeat,
// with n_ == 0: the next byte begins a new run whatever it is, and it is a
// repeat run while equal bytes follow. Only there can a repeat run hold 1 or
// 2 copies: at the end of the input they leave as they are (129 x 00 gives
// FF 00 80 00), and a different byte turns them into the start of a literal
// run (128 x 00, 07, 08 gives FF 00 01 07 08).
//
// ConsumeLiteralFast() looks at the literal run being gathered as one row of
// bytes, counted from the start of the run: the n bytes pending (n_, 0 to
// 127), then the window w, at least kFastLiteralWindow bytes long:
//
//   position  0    1   ...  n-2     n-1     | n     n+1   n+2   ...  127
//   byte      p0   p1  ...  p(n-2)  p(n-1)  | w[0]  w[1]  w[2]  ...  w[127-n]
//             pending_[0, n)                | the window: w[i] at position n + i
//
// j is the position of the byte that completes the first three equal bytes
// in a row, the byte at which StepLiteral() would turn to repeat state. It
// is below 128, as a full run leaves first, so j = 128 stands for none:
//
//   j = n          p(n-2)  p(n-1)  w[0]     equal (needs n >= 2)
//   j = n + 1      p(n-1)  w[0]    w[1]     equal (needs n >= 1)
//   j = n + 2 + k  w[k]    w[k+1]  w[k+2]   equal: FindTriple(w, 126 - n)
//                                           gives k, or 126 - n for none
//
// With no triple the full run leaves, pending_[0, n) and w[0, 128 - n), and
// the window moves on by 128 - n. With one, the j - 2 bytes in front of it
// leave as a literal run (from pending_ alone when j - 2 <= n), the state
// turns to repeat with the 3 copies of w[j - n], and the window moves on by
// j - n + 1, past the triple's last byte. For n = 5:
//
//   position  0 1 2 3 4 | 5 6 7 8 9 10
//   byte      A B C D E | F G H H H I     k = 2 (w[2..4]): j = 5 + 2 + 2 = 9
//   writes    the literal run ABCDEFG (j - 2 = 7 bytes), then state repeat,
//             3 copies of H; the window moves on by j - n + 1 = 5, to the I.
//
// Each trick below gives the time squashimg takes without it, built without
// it and timed in alternating pairs with the build that has it (medians of
// 61 pairs, in two runs) on bench/codec.sh's data, 256 MiB of picture-like
// rows and 256 MiB of noise, written to /dev/null. Two builds of the same
// code differed by up to 3 % there.

namespace codec {
namespace {

using internal::CountEqual;
using internal::FindTriple;
using streams::Reader;
using streams::Writer;

// A window this long lets the literal fast path look at, and copy, a whole
// run's worth of bytes plus the overlap of its 16-byte compares without a
// bounds check. With StepLiteral() for every literal byte instead (and so no
// FindTriple() either), squashimg takes 1.7 to 2.2 times as long on the
// picture data and 4.6 to 7.5 times on the noise.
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
  // Copying only an and bn bytes instead, squashimg takes 1.12 to 1.13 times
  // as long on the picture data, and 0.99 to 1.13 on the noise.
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
