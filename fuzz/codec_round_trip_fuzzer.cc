// Packs arbitrary data and checks the stream against the plain state machine,
// the properties of packer output (size bound included) and a depack back to
// the data. The first input byte picks the window size the packer meets.
#include <cstdint>
#include <string>
#include <string_view>

#include "codec_util.h"
#include "depacker.h"
#include "fuzz_check.h"
#include "packer.h"
#include "reference_packer.h"
#include "stream_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const size_t window = bytes[0] < 16 ? size_t{1} + bytes[0] : SIZE_MAX;
  // The packer reads libFuzzer's own bytes, which end where its allocation does.
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  codec::CodecStatus status;
  const std::string packed =
      codec::Convert(codec::Pack, data, &status, window, codec::kMinOutputBuffer);
  FUZZ_CHECK(status == codec::CodecStatus::kOk);
  const std::string copy(data);
  FUZZ_CHECK_SAME(packed, codec::ReferencePack(copy));
  const std::string properties = codec::CheckPackerProperties(copy, packed);
  if (!properties.empty()) test::FuzzCheckFailed(properties.c_str(), __FILE__, __LINE__);
  const std::string restored =
      codec::Convert(codec::Depack, packed, &status, window, codec::kMinOutputBuffer);
  FUZZ_CHECK(status == codec::CodecStatus::kOk);
  FUZZ_CHECK_SAME(restored, data);
  return 0;
}
