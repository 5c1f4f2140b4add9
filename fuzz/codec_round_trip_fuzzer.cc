// Packs arbitrary data and checks the stream against the plain state machine,
// the properties of packer output (size bound included) and a depack back to
// the data. The first input byte picks the window size the packer meets.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/codec_test_util.h"
#include "codec/depacker.h"
#include "codec/packer.h"
#include "codec/reference_packer.h"
#include "codec/stream_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const size_t window = bytes[0] < 16 ? size_t{1} + bytes[0] : SIZE_MAX;
  const std::string data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  codec::CodecStatus status;
  const std::string packed =
      codec::Convert(codec::Pack, data, &status, window, codec::kMinOutputBuffer);
  if (status != codec::CodecStatus::kOk) abort();
  if (packed != codec::ReferencePack(data)) abort();
  if (!codec::CheckPackerProperties(data, packed).empty()) abort();
  const std::string restored =
      codec::Convert(codec::Depack, packed, &status, window, codec::kMinOutputBuffer);
  if (status != codec::CodecStatus::kOk || restored != data) abort();
  return 0;
}
