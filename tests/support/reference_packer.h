// The packer as a plain byte-at-a-time state machine: the oracle that the fast
// packer must match byte for byte. Literal or repeat state, up to 128 pending
// bytes, one decision per byte read.
#ifndef SUPPORT_REFERENCE_PACKER_H_
#define SUPPORT_REFERENCE_PACKER_H_

#include <cstdint>
#include <string>

namespace codec {

inline std::string ReferencePack(const std::string& data) {
  std::string out;
  bool repeat = false;
  uint8_t pending[128];
  size_t n = 0;
  auto put = [&out](unsigned byte) { out.push_back(static_cast<char>(byte)); };
  auto write_all = [&] {
    if (repeat) {
      put(static_cast<unsigned>(n) + 127);
      put(pending[n - 1]);
    } else {
      put(static_cast<unsigned>(n) - 1);
      for (size_t i = 0; i < n; ++i) put(pending[i]);
    }
  };
  for (size_t i = 0;;) {
    if (n > 127) {  // limit flush before the next byte is read
      write_all();
      n = 0;
    }
    if (i == data.size()) {
      if (n > 0) write_all();
      return out;
    }
    uint8_t c = static_cast<uint8_t>(data[i++]);
    if (repeat) {
      if (n == 0 || c == pending[n - 1]) {
        pending[n++] = c;
      } else {
        if (n > 2) {
          write_all();
          n = 0;
        }
        repeat = false;
        pending[n++] = c;
      }
    } else if (n >= 2 && pending[n - 1] == c && pending[n - 2] == c) {
      if (n > 2) {  // the first n - 2 pending bytes leave as a literal run
        put(static_cast<unsigned>(n) - 3);
        for (size_t k = 0; k < n - 2; ++k) put(pending[k]);
        pending[0] = pending[1] = pending[2] = c;
        n = 3;
      } else {
        pending[n++] = c;
      }
      repeat = true;
    } else {
      pending[n++] = c;
    }
  }
}

}  // namespace codec

#endif  // SUPPORT_REFERENCE_PACKER_H_
