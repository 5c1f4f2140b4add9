// Feeds arbitrary bytes to the depacker: it must never crash, and its output
// must have exactly the length that the control bytes announce, with the
// truncation flagged exactly when the last run is cut.
#include <cstdint>
#include <string>
#include <string_view>

#include "codec_util.h"
#include "depacker.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // The depacker reads libFuzzer's own bytes, which end where its allocation does.
  const std::string_view stream(reinterpret_cast<const char*>(bytes), size);
  size_t announced = 0;
  bool cut = false;
  for (size_t at = 0; at < size;) {
    uint8_t control = bytes[at];
    size_t payload = control >= 0x80 ? 1 : control + 1u;
    announced += (control & 0x7Fu) + 1u;
    cut = size - at - 1 < payload;
    at += 1 + payload;
  }
  codec::CodecStatus status;
  const std::string data =
      codec::Convert(codec::Depack, stream, &status, 7, codec::kMinOutputBuffer);
  FUZZ_CHECK(data.size() == announced);
  FUZZ_CHECK(status == (cut ? codec::CodecStatus::kTruncated : codec::CodecStatus::kOk));
  return 0;
}
