// The file side, alike on every system: the checks that the converters share
// on opening their files, the buffered source and sink over an open file,
// and the console, built on the descriptor layer.
#include "files.h"

#include <cstring>

#include "signals.h"

namespace platform {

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
  bool same = false;
  if (NamesStandardOutput(path)) {
    // Written through the descriptor as it is, at its offset and in its own
    // append mode, never emptied or cut: it may hold what came before.
    return CompareFiles(source, StandardOutput(), &same) && !same ? StandardOutput() : File{};
  }
  // Opened without emptying, compared with the source, and only then
  // emptied: a check by name before opening could be raced, this one cannot.
  // Case-insensitive names, hard links and symbolic links all end at the same
  // identity.
  File file = OpenForWriting(path, 0666);
  if (!file.is_open()) return file;
  if (!CompareFiles(source, file, &same) || same) {
    CloseFile(file);
    return File{};
  }
  // Watched before it is emptied, so that a signal from here on removes it
  // rather than leaving it empty. A regular file starts empty, so that a run
  // that is killed leaves a short file, never the new bytes in front of the
  // old file's tail; devices and pipes have no length to cut.
  WatchDestination(path, file);
  if (!EmptyFile(file)) {
    KeepDestination();
    CloseFile(file);
    return File{};
  }
  return file;
}

bool CloseDestination(File file) {
  // Standard output stays open for the lines that follow.
  return file.id == StandardOutput().id || CloseFile(file);
}

void CloseSource(File file) { CloseFile(file); }

ReadStatus FileSource::Next(const uint8_t** data, size_t* size) {
  if (failed_) return ReadStatus::kReadError;
  ReadStatus status = ReadSome(file_, block_->bytes, kIoBlockSize, size);
  if (status == ReadStatus::kOk) *data = block_->bytes;
  failed_ = status == ReadStatus::kReadError;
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
