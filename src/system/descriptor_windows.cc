// The descriptor layer on Windows: handles from CreateFileW, ReadFile and
// WriteFile, standard output included, so that no C runtime text mode turns
// a line end into CR LF or stops reading at a 1A byte. The identity of a file
// is its volume serial number and file index.
#include <windows.h>

#include "descriptor.h"

namespace platform {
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

// OPEN_ALWAYS rather than CREATE_ALWAYS, which would empty the file at once
// and refuses an existing hidden one.
File OpenForWriting(const wchar_t* path, unsigned) {
  return Open(path, GENERIC_WRITE, OPEN_ALWAYS);
}

File CreateNewFile(const wchar_t* path) { return Open(path, GENERIC_WRITE, CREATE_NEW); }

File StandardOutput() { return File{reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE))}; }

ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got) {
  DWORD n = 0;
  if (!ReadFile(Handle(file), into, RequestSize(capacity), &n, nullptr)) {
    // A pipe whose writer has closed it ends like a file.
    return GetLastError() == ERROR_BROKEN_PIPE ? ReadStatus::kEnd : ReadStatus::kReadError;
  }
  if (n == 0) return ReadStatus::kEnd;
  *got = n;
  return ReadStatus::kOk;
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

bool CloseFile(File file) { return CloseHandle(Handle(file)) != 0; }

bool RenameOver(const wchar_t* from, const wchar_t* to) {
  return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RemoveFile(const wchar_t* path) { return DeleteFileW(path) != 0; }

bool ResolvePath(const wchar_t*, File file, wchar_t* resolved, size_t capacity) {
  DWORD room = static_cast<DWORD>(capacity < kMaxPathChars ? capacity : kMaxPathChars);
  DWORD length = GetFinalPathNameByHandleW(Handle(file), resolved, room, FILE_NAME_NORMALIZED);
  return length != 0 && length < room;
}

bool Identify(File file, FileIdentity* identity) { return Describe(Handle(file), false, identity); }

bool IdentifyPath(const wchar_t* path, FileIdentity* identity) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link at the path is looked at
  // itself, not followed; FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
  HANDLE handle = CreateFileW(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  identity->type = FileType::kUnknown;
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = Describe(handle, true, identity);
  CloseHandle(handle);
  return known;
}

}  // namespace platform
