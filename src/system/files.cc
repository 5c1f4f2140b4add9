// The file side, alike on every system: the checks that the converters share
// on opening their files, the buffered source and sink over an open file,
// and the console, built on the descriptor layer.
#include "files.h"

#include <cstring>

#include "destination.h"

namespace sys {

File OpenSource(const PathChar* path) {
  File file = OpenForReading(path, FifoOpen::kWait);
  if (!file.is_open()) return file;
  // A directory opens on POSIX systems; on Windows, where it does not, the
  // check holds for a file system that lets it open all the same.
  FileIdentity identity;
  Identify(file, &identity);
  if (identity.type == FileType::kUnknown || identity.type == FileType::kDirectory) {
    CloseFile(file);
    return File{};
  }
  return file;
}

File OpenRegularSource(const PathChar* path, FileIdentity* identity) {
  // kNoWait: opening a FIFO would otherwise wait for a writer. A named pipe
  // or a device opens at once on Windows and is refused by its type.
  File file = OpenForReading(path, FifoOpen::kNoWait);
  if (!file.is_open()) return file;
  if (!Identify(file, identity) || identity->type != FileType::kRegular) {
    CloseFile(file);
    return File{};
  }
  return file;
}

File OpenDestination(const PathChar* path, File source) {
  File file;
  switch (OpenWatched(path, 0666, source, &file)) {
    case Opened::kFile:
    case Opened::kStandardOutput:
      return file;
    case Opened::kSource:
      CloseFile(file);
      return File{};
    case Opened::kFailed:
      return File{};
  }
  return File{};  // not reached: the switch names every outcome
}

bool CloseDestination(File file) {
  // Standard output stays open for the lines that follow.
  return file.id == StandardOutput().id || CloseFile(file);
}

streams::ReadStatus FileSource::Next(const uint8_t** data, size_t* size) {
  if (failed_) return streams::ReadStatus::kReadError;
  streams::ReadStatus status = ReadSome(file_, buffer_->bytes, streams::kIoBufferSize, size);
  if (status == streams::ReadStatus::kOk) *data = buffer_->bytes;
  failed_ = status == streams::ReadStatus::kReadError;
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

}  // namespace sys
