// The descriptor layer: the one place where the programs' files meet the
// system. Opening, reading, writing all of a buffer, emptying and cutting,
// syncing, duplicating, locking and closing; the standard streams; which
// file an open file is, and whether two are one; the place where a file is
// found again, and renaming and removing there. On POSIX systems each call
// but close() is retried after a signal. Every result is reported, never
// acted on: what a failure means is the caller's policy. The converters'
// file side (files.h), spriteslice's file access (sprite_files.h) and the
// watched destination (destination.h) are built on it.
//
// One interface, one implementation per system: descriptor_posix.cc
// (descriptors, fstat(), flock() and the *at() calls) and
// descriptor_windows.cc (handles from CreateFileW, ReadFile and WriteFile,
// so that no C runtime text mode touches a byte; the volume serial number
// and file index for identities).
#ifndef SYSTEM_DESCRIPTOR_H_
#define SYSTEM_DESCRIPTOR_H_

#include <cstddef>
#include <cstdint>

#include "byte_io.h"
#include "path.h"

namespace sys {

// An open file of the system: a POSIX descriptor or a Windows handle, held as
// a number so that callers need neither system's headers. -1 is no file.
struct File {
  intptr_t id = -1;
  bool is_open() const { return id != -1; }
};

struct FileIdentity;
struct Place;

// Whether opening a FIFO for reading waits for its writer.
enum class FifoOpen { kWait, kNoWait };

// Opens `path` for reading only. kNoWait: a FIFO without a writer opens at
// once (O_NONBLOCK, taken off again once open, so that reads wait as usual).
// A terminal never becomes the controlling terminal. Returns no file when the
// open fails; a directory opens on POSIX systems and fails on its first read.
File OpenForReading(const PathChar* path, FifoOpen fifo);

// Opens `path` for writing only, neither emptied nor moved from its start,
// so that a file of mode 0200 opens, and never waits: a FIFO without a
// reader is not opened and sets `*fifo_waits` (POSIX systems; it is false
// otherwise). A missing file is made only where nothing is (O_CREAT|O_EXCL,
// CREATE_NEW), with `mode` less the umask on POSIX systems (Windows has no
// modes: the file is not read-only), and `*created` tells that this call
// made it, so that a failure after it can remove it; an existing file is
// opened without creating. On POSIX systems the file is made at `place`,
// where `path` leads (FindPlace(), also through a dangling link), and the
// file may still be non-blocking: see MakeBlocking(). Windows makes it at
// `path`. Returns no file when the open fails.
File OpenForWriting(const PathChar* path, const Place& place, unsigned mode, bool* fifo_waits,
                    bool* created);

// Takes O_NONBLOCK off a file that OpenForWriting() opened, so that its
// writes wait as usual (POSIX systems; true at once on Windows). False when
// that fails.
bool MakeBlocking(File file);

// Opens the FIFO `path` for writing only, waiting for its reader; creates
// nothing. Returns no file when the open fails.
File OpenFifoForWriting(const PathChar* path);

// Creates `path` for writing only (mode 0600 less the umask on POSIX
// systems); an existing file of that name, whoever made it, makes the call
// fail. Returns no file then.
File CreateNewFile(const PathChar* path);

// Makes standard input, output and error of a program started with any of
// them closed the null device, so that no file that the program opens takes
// their place and is taken for them. Called once, first.
void OpenClosedStandardStreams();

// The program's standard output.
File StandardOutput();

// Fills `identity` for the file that the name `path` leads to, symbolic
// links followed (stat()), without opening it: a socket, which cannot be
// opened by name, has an identity too. False as for Identify().
bool IdentifyName(const PathChar* path, FileIdentity* identity);

// True when a destination named `path` is the program's standard output as
// it is: /dev/stdout, /dev/fd/1 or /proc/self/fd/1 on POSIX systems, known
// by name even where the system cannot open them again. Never on Windows.
bool NamesStandardOutput(const PathChar* path);

// Reads up to `capacity` bytes (at least 1) into `into`. kOk: `*got` bytes,
// at least one, arrived. kEnd: the file, or the writing end of a pipe, has
// ended. kReadError: the read failed.
streams::ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got);

// Writes all `size` bytes, in as many requests as the file takes. False when
// a write fails, or takes no byte.
bool WriteAll(File file, const uint8_t* data, size_t size);

// Cuts a regular file that was just opened, and is still at its start, to
// length 0. A device or a pipe, which has no length, is left as it is. False
// when the cut fails.
bool EmptyFile(File file);

// Flushes what was written to `file` to the disk. False when that fails.
bool SyncFile(File file);

// Cuts the regular file `file` to length 0, wherever it is written. False
// when that fails. Safe in a signal handler on POSIX systems.
bool CutFile(File file);

// A second descriptor or handle of the same open file, at the same offset
// and with the same lock (LockFile()), which stays until both are closed.
// No file when that fails.
File Duplicate(File file);

// Takes a descriptor for DuplicateInto() to fill later, so that a step
// which must not fail then cannot run out of descriptors (POSIX systems: a
// duplicate of standard error; Windows needs none and sets no file). False
// when no descriptor is left.
bool Reserve(File* reserved);

// Makes `*reserved` (from Reserve()) a duplicate of `file`, as Duplicate()
// does, in the number that it holds (dup3() on Linux). False when that
// fails; `*reserved` is still to be closed then.
bool DuplicateInto(File file, File* reserved);

// The outcome of LockFile().
enum class Lock {
  kTaken,   // this open file holds the lock
  kBusy,    // another open file holds it (only without waiting)
  kNone,    // the file system keeps no locks (ENOLCK, EOPNOTSUPP): none is held
  kFailed,  // the call failed otherwise
};

// Takes the exclusive advisory lock of the regular file `file` (flock() on
// POSIX systems; on Windows LockFileEx() of one byte far past any data, so
// that no read or write of the file meets it). kWait waits for the holder to
// let go. The lock goes when the last descriptor or handle of the open file
// is closed, also when the program is killed.
enum class LockWait { kWait, kNoWait };
Lock LockFile(File file, LockWait wait);

// True when the lock of `file`, which LockFile() found busy, is shown to be
// held by another descriptor of this process, one that it was started with:
// the caller's own lock (`flock out squashimg s out`), which waiting for
// would wait for ever. On Linux the `lock:` lines of /proc/self/fdinfo show
// it, for a descriptor open on the same file; a descriptor that is merely
// open proves nothing, and probing it with a lock would take or drop the
// caller's. False elsewhere (macOS, Windows), and when it cannot be read.
bool LockHeldByInherited(File file);

// Closes `file`. False when closing reports an error, which for a file that
// was written can mean data that never reached the disk.
bool CloseFile(File file);

// What kind of file an identity is of.
enum class FileType : uint8_t {
  kUnknown,    // the system could not say
  kRegular,    // a file of bytes on a disk
  kDirectory,  // a folder
  kLink,       // a symbolic link (a reparse point on Windows), not followed
  kOther,      // a device, a pipe, a FIFO, a socket, a terminal
};

// Which file an open file is, with its size and the times its content and
// anything about it last changed: equal identities at two opens mean the
// same, unchanged file. The change time catches an edit whose modification
// time was put back (touch -r), as no call sets it back.
struct FileIdentity {
  FileType type = FileType::kUnknown;
  uint64_t device = 0;  // the volume serial number on Windows
  uint64_t inode = 0;   // the file index on Windows
  int64_t size = 0;
  int64_t modified_ns = 0;  // nanoseconds since the system's epoch
  int64_t changed_ns = 0;   // the same; on Windows 0 where it cannot be read
  bool operator==(const FileIdentity&) const = default;
};

// Fills `identity` for the open file `file`. False when the file has no
// identity: the call failed (type kUnknown), or on Windows the file is a
// device or a pipe (type kOther), which have none. `identity->type` is set
// either way.
bool Identify(File file, FileIdentity* identity);

// True when two identities are of one file, under whatever names.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

// Sets `*same` to whether the open files `a` and `b` are one file, through
// any names: hard or symbolic links, or on Windows names that differ in
// case. A device or a pipe without an identity (Windows) is no other file.
// False when an identity cannot be read: either might then be the other.
bool CompareFiles(File a, File b, bool* same);

// Whether FindPlace() finds the place of a file that does not exist yet:
// on POSIX systems it does, and a place is found before the file is made;
// on Windows the file must be there.
#if defined(_WIN32)
inline constexpr bool kPlacesNewFiles = false;
#else
inline constexpr bool kPlacesNewFiles = true;
#endif

// Whether RenameAt() may replace a file that this program holds open: on
// POSIX systems it may; Windows (wine as well) refuses while a handle of it
// is open.
#if defined(_WIN32)
inline constexpr bool kReplacesOpenFiles = false;
#else
inline constexpr bool kReplacesOpenFiles = true;
#endif

// Where a file is, so that it is found again, removed or replaced however
// deep its folder lies: on POSIX systems an open folder and the file's name
// in it, which no length of the folder's path limits; on Windows the file's
// full name (\\?\...), which the system takes up to kMaxPathChars
// characters long. Large: keep it in static storage.
struct Place {
  File folder;  // POSIX systems; no file on Windows
  PathChar name[kMaxPathChars] = {};
};

// Fills `place` with where the name `path` leads, with the symbolic links at
// its end followed (a link to a link, up to 40), so that the place is the
// file's own name, not a link's. On POSIX systems the file need not exist.
// False when that fails (a folder that does not open, a loop of links);
// nothing is held open then. Compare IdentifyAt() with the file opened at
// `path`: a link may change in between.
bool FindPlace(const PathChar* path, Place* place);

// Closes what `place` holds open; it names nothing then.
void ClosePlace(Place* place);

// Fills `identity` for what `place` names now: a symbolic link there is not
// followed (kLink). False as for Identify(). Safe in a signal handler on
// POSIX systems.
bool IdentifyAt(const Place& place, FileIdentity* identity);

// Removes the name `place`. False when that fails. Safe in a signal handler
// on POSIX systems.
bool RemoveAt(const Place& place);

// Puts the file `from` in the place of `to`, which it replaces. False when
// that fails; both names are then as they were.
bool RenameAt(const Place& from, const Place& to);

// Owns an open file and closes it when it goes out of scope, so that every
// early return closes it too. For files that are only read, whose close
// loses nothing; a file that was written is closed by a call that is checked.
class FileCloser {
 public:
  explicit FileCloser(File file) : file_(file) {}
  ~FileCloser() { Close(); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  File get() const { return file_; }
  // Closes the file now; later calls and the destructor do nothing.
  void Close() {
    if (file_.is_open()) CloseFile(file_);
    file_ = File{};
  }

 private:
  File file_;
};

}  // namespace sys

#endif  // SYSTEM_DESCRIPTOR_H_
