// The file side of the platform: opening a converter's source and
// destination with the checks that the converters share, reading and writing
// open files, and the console. Only the command-line shells use it; the cores
// see byte sources and sinks (byte_io.h) and never a file.
//
// One interface, one implementation per system: files_posix.cc on POSIX
// systems, files_windows.cc on Windows (handles and the wide-character calls,
// so that no C runtime text mode touches a byte). Both give the same bytes,
// messages and outcomes; files.cc holds what they share.
#ifndef PLATFORM_FILES_H_
#define PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>

#include "platform/byte_io.h"
#include "platform/entry.h"

namespace platform {

// An open file of the system: a POSIX descriptor or a Windows handle, held as
// a number so that callers need neither system's headers. -1 is no file.
struct File {
  intptr_t id = -1;
  bool is_open() const { return id != -1; }
};

// Opens `path` for reading. Returns no file when the path cannot be opened or
// names a directory (a directory has no bytes to convert).
File OpenSource(const PathChar* path);

// Which file an open file is, with its size and the times its content and
// anything about it last changed: equal identities at two opens mean the
// same, unchanged file. The change time catches an edit whose modification
// time was put back (touch -r), as no call sets it back.
struct FileIdentity {
  uint64_t device = 0;  // the volume serial number on Windows
  uint64_t inode = 0;   // the file index on Windows
  int64_t size = 0;
  int64_t modified_ns = 0;  // nanoseconds since the system's epoch
  int64_t changed_ns = 0;   // the same; on Windows 0 where it cannot be read
  bool operator==(const FileIdentity&) const = default;
};

// Opens `path` for reading only when it is a regular file, and fills
// `identity`. The open never waits, so a FIFO without a writer is refused at
// once. Returns no file when the path cannot be opened or names anything but
// a regular file (pipe, FIFO, socket, terminal, device, directory): such a
// source cannot be read twice with the same bytes.
File OpenRegularSource(const PathChar* path, FileIdentity* identity);

// Opens `path` for writing: created when absent (with the permissions a new
// file gets by default: mode 0666 less the umask on POSIX systems), emptied
// when it is a regular file, so that a run that dies leaves nothing of the
// older file. Returns no file when it cannot be opened, or when it is the
// very file that `source` reads, through any name: a hard or symbolic link,
// or on Windows a name that differs in case. In that case the file is left
// as it was. Devices (/dev/null, nul) and pipes are opened as they are. A
// name of standard output (NamesStandardOutput()) gives StandardOutput()
// itself, as it is: neither emptied nor moved to its start.
File OpenDestination(const PathChar* path, File source);

// Closes a file opened by OpenDestination(); standard output stays open.
// False when the close fails.
bool CloseDestination(File file);

// The program's standard output.
File StandardOutput();

// Reads up to `capacity` bytes (at least 1) into `into`. kOk: `*got` bytes,
// at least one, arrived. kEnd: the file, or the writing end of a pipe, has
// ended. kError: the read failed.
ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got);

// Writes all `size` bytes, in as many requests as the file takes. False when
// a write fails.
bool WriteAll(File file, const uint8_t* data, size_t size);

// Closes `file`. False when closing reports an error, which for a
// destination can mean data that never reached the disk.
bool CloseFile(File file);

// Closes a file opened for reading; errors there lose nothing.
void CloseSource(File file);

// Reads blocks from an open file into caller-owned storage.
class FileSource final : public ByteSource {
 public:
  FileSource(File file, IoBlock* block) : file_(file), block_(block) {}
  ReadStatus Next(const uint8_t** data, size_t* size) override;

 private:
  File file_;
  IoBlock* block_;
  bool failed_ = false;
};

// Writes to an open file, which stays open (the console).
class FileSink : public ByteSink {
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

// Owns an open file and closes it when it goes out of scope, so that every
// early return closes it too. For files that are only read, whose close
// loses nothing; a destination is closed by its sink, whose close is checked.
class FileCloser {
 public:
  explicit FileCloser(File file) : file_(file) {}
  ~FileCloser() { Close(); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  File get() const { return file_; }
  // Closes the file now; later calls and the destructor do nothing.
  void Close() {
    if (file_.is_open()) CloseSource(file_);
    file_ = File{};
  }

 private:
  File file_;
};

}  // namespace platform

#endif  // PLATFORM_FILES_H_
