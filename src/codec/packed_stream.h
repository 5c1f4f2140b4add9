// The packed stream: a byte-oriented run-length code with no header and no
// terminator; the end of the file is the end of the stream. Each run is a
// control byte and its payload:
//
//   control 0x00..0x7F  literal run: the next (control + 1) bytes, as they are
//   control 0x80..0xFF  repeat run:  one value byte, written (control - 127) times
//
// doc/packed_stream.md describes the format in full, with worked examples and
// the properties of what the packer writes.
#ifndef CODEC_PACKED_STREAM_H_
#define CODEC_PACKED_STREAM_H_

#include <cstddef>
#include <cstdint>

namespace codec {

// Longest run of either kind, in data bytes.
inline constexpr size_t kMaxRun = 128;
// Bit 7 of a control byte marks a repeat run.
inline constexpr uint8_t kRepeatFlag = 0x80;
// Shortest repeat run the packer starts on its own: two equal bytes stay literal.
inline constexpr size_t kMinRepeat = 3;
// What a truncated run is completed with: FF, the byte that the simplest
// depacker, one that writes each byte it reads, writes for a missing one (its
// read gives the end-of-input value, -1, whose low eight bits are all ones).
// Depack() gives the same output, although it reads whole windows.
inline constexpr uint8_t kMissingByte = 0xFF;

// Control byte of a literal run of `length` bytes (1 to kMaxRun).
constexpr uint8_t LiteralControl(size_t length) { return static_cast<uint8_t>(length - 1); }
// Control byte of a repeat run of `length` copies (1 to kMaxRun).
constexpr uint8_t RepeatControl(size_t length) { return static_cast<uint8_t>(length + 127); }
constexpr bool IsRepeat(uint8_t control) { return (control & kRepeatFlag) != 0; }
// Data bytes a run decodes to: 1 to kMaxRun for every control byte.
constexpr size_t RunLength(uint8_t control) { return (control & 0x7Fu) + 1u; }

// Fewest bytes the Writer handed to Pack() or Depack() must buffer: both
// reserve room for a whole run at once. The packer's literal run is written
// as two copies of a fixed kMaxRun bytes each, the second from where the
// first run's bytes end, so it reserves its control byte and 2 * kMaxRun.
inline constexpr size_t kMinOutputBuffer = 2 * kMaxRun + 1;

// Largest packed stream the packer writes for `n` data bytes: data without
// three equal bytes in a row costs one control byte per 128 data bytes.
constexpr uint64_t MaxPackedSize(uint64_t n) { return n + (n + kMaxRun - 1) / kMaxRun; }

// How a pack or unpack ended. A write that fails only when the Writer is
// finished is the Writer's to report.
enum class CodecStatus {
  kOk,          // the whole input was converted
  kReadError,   // the source failed before its end
  kTruncated,   // the packed stream ended inside a run; the run was completed with kMissingByte
  kWriteError,  // a write failed; the source was read no further
};

}  // namespace codec

#endif  // CODEC_PACKED_STREAM_H_
