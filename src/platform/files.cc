// What both implementations of the file side share: the buffered source and
// sink over an open file, and the console, built on the system calls of
// files_posix.cc or files_windows.cc.
#include "platform/files.h"

#include <cstring>

namespace platform {

void CloseSource(File file) { CloseFile(file); }

ReadStatus FileSource::Next(const uint8_t** data, size_t* size) {
  if (failed_) return ReadStatus::kError;
  ReadStatus status = ReadSome(file_, block_->bytes, kIoBlockSize, size);
  if (status == ReadStatus::kOk) *data = block_->bytes;
  failed_ = status == ReadStatus::kError;
  return status;
}

bool DestinationSink::Close() {
  File file = file_;
  file_ = File{};
  return !file.is_open() || CloseDestination(file);
}

bool Print(const char* text) {
  // The file sink's write loop, with nothing buffered.
  FileSink console(StandardOutput());
  return console.Write(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

}  // namespace platform
