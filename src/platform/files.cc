// What both implementations of the file side share: the buffered source and
// sink over an open file, and the console, built on the system calls of
// files_posix.cc or files_windows.cc.
#include "platform/files.h"

#include <cstdarg>
#include <cstdio>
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

bool FileSink::Close() {
  File file = file_;
  file_ = File{};
  return !file.is_open() || CloseFile(file);
}

void Print(const char* text) {
  // Nowhere is left to report a console failure.
  WriteAll(StandardOutput(), reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

void PrintF(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Print(line);
}

}  // namespace platform
