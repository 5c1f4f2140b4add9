// Checks the properties that every stream the packer writes has, on the
// stream itself and the data it was packed from. Shared by the unit tests and
// the fuzz targets.
#ifndef SUPPORT_STREAM_PROPERTIES_H_
#define SUPPORT_STREAM_PROPERTIES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace codec {

struct Run {
  bool repeat;
  size_t length;   // data bytes
  size_t data_at;  // offset of its first data byte
};

// Splits a well-formed stream into runs; false if it is truncated.
inline bool SplitRuns(const std::string& stream, std::vector<Run>* runs) {
  size_t at = 0;
  size_t data = 0;
  while (at < stream.size()) {
    uint8_t control = static_cast<uint8_t>(stream[at]);
    bool repeat = control >= 0x80;
    size_t length = (control & 0x7Fu) + 1u;
    size_t payload = repeat ? 1 : length;
    if (stream.size() - at - 1 < payload) return false;
    runs->push_back({repeat, length, data});
    at += 1 + payload;
    data += length;
  }
  return true;
}

// Empty when `stream` is a packed form of `data` with every property of the
// packer's output, else what is wrong.
inline std::string CheckPackerProperties(const std::string& data, const std::string& stream) {
  if (stream.size() > data.size() + (data.size() + 127) / 128) return "larger than the bound";
  std::vector<Run> runs;
  if (!SplitRuns(stream, &runs)) return "truncated";
  auto byte = [&data](size_t i) { return static_cast<uint8_t>(data[i]); };
  size_t total = runs.empty() ? 0 : runs.back().data_at + runs.back().length;
  if (total != data.size()) return "decodes to a different length";
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    const Run* next = r + 1 < runs.size() ? &runs[r + 1] : nullptr;
    const std::string where = " (run " + std::to_string(r) + ")";
    if (run.repeat) {
      bool short_tail = next == nullptr && r > 0 && runs[r - 1].repeat &&
                        runs[r - 1].length == 128 && run.length <= 2;
      if (run.length < 3 && !short_tail) return "repeat run shorter than 3" + where;
      if (run.length < 128 && next != nullptr && byte(next->data_at) == byte(run.data_at)) {
        return "short repeat run followed by its own value" + where;
      }
    } else {
      for (size_t i = run.data_at + 2; i < run.data_at + run.length; ++i) {
        if (byte(i) == byte(i - 1) && byte(i) == byte(i - 2))
          return "triple in a literal run" + where;
      }
      if (run.length < 128 && next != nullptr) {
        if (!next->repeat) return "short literal run not followed by a repeat run" + where;
        if (byte(run.data_at + run.length - 1) == byte(next->data_at)) {
          return "short literal run ends with the next repeat's value" + where;
        }
      }
    }
    // Equal neighbours split across runs only behind a full run.
    if (next != nullptr && run.length < 128 && byte(next->data_at) == byte(next->data_at - 1)) {
      return "equal neighbours split behind a short run" + where;
    }
  }
  return "";
}

}  // namespace codec

#endif  // SUPPORT_STREAM_PROPERTIES_H_
