// The packer: turns any bytes into the packed stream (packed_stream.h), in one
// streaming pass with at most one run (kMaxRun bytes) pending.
#ifndef CODEC_PACKER_H_
#define CODEC_PACKER_H_

#include "byte_io.h"
#include "packed_stream.h"

namespace codec {

// Packs everything `in` delivers into `out`. Three or more equal bytes in a
// row become a repeat run; everything else is gathered into literal runs. The
// runs are those of a byte-at-a-time state machine, whose table opens
// packer.cc (tests/support/reference_packer.h is its plain form, the tests'
// oracle), found many bytes at a time.
// Returns kOk; kReadError when the source failed, the bytes read before the
// failure being packed all the same; kWriteError when a write into `out`
// failed, after which the source is read no further, so that an endless one
// ends there. A write that fails only in out.Finish() is the caller's to see.
// `out` must buffer at least kMinOutputBuffer bytes.
CodecStatus Pack(streams::Reader& in, streams::Writer& out);

}  // namespace codec

#endif  // CODEC_PACKER_H_
