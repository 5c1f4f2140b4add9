// The depacker: turns a packed stream (packed_stream.h) back into its data in
// one streaming pass, holding no run in memory.
#ifndef CODEC_DEPACKER_H_
#define CODEC_DEPACKER_H_

#include "byte_io.h"
#include "packed_stream.h"

namespace codec {

// Decodes everything `in` delivers into `out`.
// Returns kOk for a well-formed stream; kTruncated when the stream ends inside
// a run, after completing that run with kMissingByte so that it reaches the
// length its control byte announces; kReadError when the source failed, having
// written the runs decoded before the failure; kWriteError when a write into
// `out` failed, after which the source is read no further, so that an endless
// one ends there. A write that fails only in out.Finish() is the caller's to see.
// `out` must buffer at least kMinOutputBuffer bytes.
CodecStatus Depack(streams::Reader& in, streams::Writer& out);

}  // namespace codec

#endif  // CODEC_DEPACKER_H_
