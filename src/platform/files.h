// Opening a converter's source and destination, with the checks that every
// converter shares, and the console. The main routines own the descriptors.
#ifndef PLATFORM_FILES_H_
#define PLATFORM_FILES_H_

#include <cstdint>

namespace platform {

// Opens `path` for reading. Returns the descriptor, or -1 when the path cannot
// be opened or names a directory (a directory has no bytes to convert).
int OpenSource(const char* path);

// Which file a descriptor reads, with its size and the time its content last
// changed: equal identities at two opens mean the same, unchanged file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;  // nanoseconds since the epoch
  bool operator==(const FileIdentity&) const = default;
};

// Opens `path` for reading only when it is a regular file, and fills
// `identity`. The open never waits, so a FIFO without a writer is refused at
// once. Returns the descriptor, or -1 when the path cannot be opened or names
// anything but a regular file (pipe, FIFO, socket, terminal, device,
// directory): such a source cannot be read twice with the same bytes.
int OpenRegularSource(const char* path, FileIdentity* identity);

// Opens `path` for writing: created when absent (mode 0666 less the umask),
// truncated when it is a regular file. Returns -1 when it cannot be opened, or
// when it is the very file that `source_fd` reads, through any name, hard link
// or symbolic link: truncating it would destroy the input before it is read.
// In that case the file is left as it was.
int OpenDestination(const char* path, int source_fd);

// Closes a descriptor opened for reading; errors there lose nothing.
void CloseSource(int fd);

// Writes `text` to standard output, unbuffered, so that a message is out
// before the program ends however it ends.
void Print(const char* text);

// printf-style formatting into a line of at most 255 characters, then Print().
void PrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform

#endif  // PLATFORM_FILES_H_
