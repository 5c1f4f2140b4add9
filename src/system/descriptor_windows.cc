// The descriptor layer on Windows: handles from CreateFileW, ReadFile and
// WriteFile, standard output included, so that no C runtime text mode turns
// a line end into CR LF or stops reading at a 1A byte. The identity of a file
// is its volume serial number and file index.
#include <windows.h>

#include "descriptor.h"

namespace sys {
namespace {

HANDLE Handle(File file) { return reinterpret_cast<HANDLE>(file.id); }

File FromHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? File{} : File{reinterpret_cast<intptr_t>(handle)};
}

// Other programs may read, write, rename and delete an open file, as on
// POSIX systems. Sharing is then not what refuses a destination that is the
// source: the identity check does, on every system alike.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The largest request handed to one ReadFile or WriteFile call, which count
// in 32 bits.
constexpr size_t kMaxRequest = size_t{1} << 30;

DWORD RequestSize(size_t size) {
  return static_cast<DWORD>(size < kMaxRequest ? size : kMaxRequest);
}

File Open(const wchar_t* path, DWORD access, DWORD disposition) {
  return FromHandle(
      CreateFileW(path, access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The identity of `handle`. A reparse point counts as a link only where the
// handle was opened on the point itself (`at_link`): a handle opened through
// a link is the file it leads to, whatever its attributes say.
bool Describe(HANDLE handle, bool at_link, FileIdentity* identity) {
  DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info;
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    identity->type = FileType::kOther;  // devices and pipes have no identity
    return false;
  }
  identity->type = FileType::kUnknown;
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) return false;
  DWORD attributes = info.dwFileAttributes;
  identity->type = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileType::kDirectory
                   : at_link && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                       ? FileType::kLink
                       : FileType::kRegular;
  identity->device = info.dwVolumeSerialNumber;
  identity->inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  identity->size = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  // 100-nanosecond intervals since 1601.
  identity->modified_ns = static_cast<int64_t>(
      (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime) *
      100);
  FILE_BASIC_INFO basic;
  identity->changed_ns = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                             ? static_cast<int64_t>(basic.ChangeTime.QuadPart) * 100
                             : 0;
  return true;
}

}  // namespace

// A FIFO's counterpart, a named pipe, opens at once or not at all.
File OpenForReading(const wchar_t* path, FifoOpen) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open.
  return Open(path, GENERIC_READ, OPEN_EXISTING);
}

// CREATE_NEW first, then OPEN_EXISTING, rather than CREATE_ALWAYS, which
// would empty the file at once and refuses an existing hidden one: a file
// that this run made is known for one. A named pipe opens at once or not at
// all.
File OpenForWriting(const wchar_t* path, const Place&, unsigned, bool* fifo_waits, bool* created) {
  *fifo_waits = false;
  *created = false;
  for (int tries = 0; tries < 8; ++tries) {
    File file = Open(path, GENERIC_WRITE, CREATE_NEW);
    if (file.is_open()) {
      *created = true;
      return file;
    }
    DWORD made = GetLastError();
    file = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    if (file.is_open()) return file;
    // Removed between the two opens: made again.
    DWORD error = GetLastError();
    bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (!gone || (made != ERROR_FILE_EXISTS && made != ERROR_ALREADY_EXISTS)) return File{};
  }
  return File{};
}

bool MakeBlocking(File) { return true; }

File OpenFifoForWriting(const wchar_t* path) { return Open(path, GENERIC_WRITE, OPEN_EXISTING); }

File CreateNewFile(const wchar_t* path) { return Open(path, GENERIC_WRITE, CREATE_NEW); }

File StandardOutput() { return File{reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE))}; }

bool IdentifyName(const wchar_t* path, FileIdentity* identity) {
  // No access asked: only the identity is wanted.
  HANDLE handle =
      CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  identity->type = FileType::kUnknown;
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = Describe(handle, false, identity);
  CloseHandle(handle);
  return known;
}

bool NamesStandardOutput(const wchar_t*) { return false; }

void OpenClosedStandardStreams() {
  // A program started without a stream has no handle for it, or one that
  // names nothing in this process and that a file opened later could take.
  for (DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(stream);
    DWORD flags;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        GetHandleInformation(handle, &flags)) {
      continue;
    }
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(stream, null);
  }
}

streams::ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got) {
  DWORD n = 0;
  if (!ReadFile(Handle(file), into, RequestSize(capacity), &n, nullptr)) {
    // A pipe whose writer has closed it ends like a file.
    return GetLastError() == ERROR_BROKEN_PIPE ? streams::ReadStatus::kEnd
                                               : streams::ReadStatus::kReadError;
  }
  if (n == 0) return streams::ReadStatus::kEnd;
  *got = n;
  return streams::ReadStatus::kOk;
}

bool WriteAll(File file, const uint8_t* data, size_t size) {
  while (size > 0) {
    DWORD put = 0;
    if (!WriteFile(Handle(file), data, RequestSize(size), &put, nullptr) || put == 0) return false;
    data += put;
    size -= put;
  }
  return true;
}

// The file pointer is at 0 after the open: SetEndOfFile() empties the file.
bool EmptyFile(File file) {
  return GetFileType(Handle(file)) != FILE_TYPE_DISK || SetEndOfFile(Handle(file)) != 0;
}

bool SyncFile(File file) { return FlushFileBuffers(Handle(file)) != 0; }

// The end of the file is set without the file pointer, which the program's
// writes go on from.
bool CutFile(File file) {
  FILE_END_OF_FILE_INFO end = {};
  return SetFileInformationByHandle(Handle(file), FileEndOfFileInfo, &end, sizeof end) != 0;
}

File Duplicate(File file) {
  HANDLE process = GetCurrentProcess();
  HANDLE copy;
  if (!DuplicateHandle(process, Handle(file), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return File{};
  }
  return FromHandle(copy);
}

// Handles do not run out as descriptors do: nothing to reserve.
bool Reserve(File* reserved) {
  *reserved = File{};
  return true;
}

bool DuplicateInto(File file, File* reserved) {
  if (reserved->is_open()) CloseHandle(Handle(*reserved));
  *reserved = Duplicate(file);
  return reserved->is_open();
}

bool LockHeldByInherited(File) { return false; }

Lock LockFile(File file, LockWait wait) {
  // One byte at 2^63 - 2^32, past any file that a disk holds: an exclusive
  // lock of Windows keeps other programs from reading and writing what it
  // covers, and this one covers nothing.
  OVERLAPPED at = {};
  at.OffsetHigh = 0x7FFFFFFF;
  DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait == LockWait::kWait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(Handle(file), flags, 0, 1, 0, &at)) return Lock::kTaken;
  DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION) return Lock::kBusy;
  return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? Lock::kNone
                                                                         : Lock::kFailed;
}

bool CloseFile(File file) { return CloseHandle(Handle(file)) != 0; }

// A place is the file's full name, links resolved, from a handle opened
// through them: the \\?\ form that the calls below take at any length.
bool FindPlace(const wchar_t* path, Place* place) {
  place->folder = File{};
  // No access asked: the name is all that is wanted; FILE_FLAG_BACKUP_SEMANTICS
  // opens a folder too.
  HANDLE handle =
      CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD length =
      GetFinalPathNameByHandleW(handle, place->name, kMaxPathChars, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  return length != 0 && length < kMaxPathChars;
}

void ClosePlace(Place* place) { place->name[0] = 0; }

bool IdentifyAt(const Place& place, FileIdentity* identity) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link at the path is looked at
  // itself, not followed; FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
  HANDLE handle = CreateFileW(place.name, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  identity->type = FileType::kUnknown;
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = Describe(handle, true, identity);
  CloseHandle(handle);
  return known;
}

bool RemoveAt(const Place& place) { return DeleteFileW(place.name) != 0; }

bool RenameAt(const Place& from, const Place& to) {
  return MoveFileExW(from.name, to.name, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool Identify(File file, FileIdentity* identity) { return Describe(Handle(file), false, identity); }

}  // namespace sys
