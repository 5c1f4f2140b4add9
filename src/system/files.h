// The converters' file side: opening a converter's source and
// destination with the checks that the converters share, the buffered source
// and sink over open files, and the console. Only the shell (src/shell) and
// the programs' front ends (src/cli) use it; the cores see byte sources and
// sinks (byte_io.h) and never a file.
//
// files.cc builds it on the descriptor layer (descriptor.h), which holds
// every system call, so that both systems give the same bytes, messages and
// outcomes.
#ifndef SYSTEM_FILES_H_
#define SYSTEM_FILES_H_

#include <cstddef>
#include <cstdint>

#include "byte_io.h"
#include "descriptor.h"
#include "path.h"

namespace sys {

// Opens `path` for reading, waiting for a FIFO's writer. Returns no file
// when the path cannot be opened, names a directory (a directory has no
// bytes to convert), or its identity cannot be read.
File OpenSource(const PathChar* path);

// Opens `path` for reading only when it is a regular file, and fills
// `identity`. The open never waits, so a FIFO without a writer is refused at
// once. Returns no file when the path cannot be opened, its identity cannot
// be read, or it names anything but a regular file (pipe, FIFO, socket,
// terminal, device, directory): such a source cannot be read twice with the
// same bytes.
File OpenRegularSource(const PathChar* path, FileIdentity* identity);

// Opens `path` for writing, as OpenWatched() does with the permissions that
// a new file gets by default (mode 0666 less the umask on POSIX systems):
// created when absent, locked, watched and emptied when it is a regular
// file; devices (/dev/null, nul) and pipes as they are; standard output,
// under any name that leads to it, as it is. Returns no file when it cannot
// be opened, or when it is the very file that `source` reads, through any
// name: a hard or symbolic link, or on Windows a name that differs in case,
// or when a step after the open fails (an identity, the watch, the lock:
// OpenWatched()). In those cases an existing file is left as it was, one
// that the open made is removed, and nothing is watched.
File OpenDestination(const PathChar* path, File source);

// Closes a file opened by OpenDestination(); standard output stays open.
// False when the close fails.
bool CloseDestination(File file);

// Reads an open file a buffer at a time, into caller-owned storage.
class FileSource final : public streams::ByteSource {
 public:
  FileSource(File file, streams::IoBuffer* buffer) : file_(file), buffer_(buffer) {}
  streams::ReadStatus Next(const uint8_t** data, size_t* size) override;

 private:
  File file_;
  streams::IoBuffer* buffer_;
  bool failed_ = false;
};

// Writes to an open file, which stays open (the console).
class FileSink : public streams::ByteSink {
 public:
  explicit FileSink(File file) : file_(file) {}
  bool Write(const uint8_t* data, size_t size) override { return WriteAll(file_, data, size); }

 protected:
  File file_;
};

// Writes to a file opened by OpenDestination(); Close() closes it
// (CloseDestination()).
class DestinationSink final : public FileSink {
 public:
  using FileSink::FileSink;
  bool Close() override;
};

// Writes `text` to standard output, unbuffered, so that a message is out
// before the program ends however it ends. False when it could not be written
// (a closed pipe, a full device).
bool Print(const char* text);

}  // namespace sys

#endif  // SYSTEM_FILES_H_
