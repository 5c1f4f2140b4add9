// The file side on Windows: handles from CreateFileW, ReadFile and WriteFile,
// standard output included, so that no C runtime text mode turns a line end
// into CR LF or stops reading at a 1A byte. The identity of a file is its
// volume serial number and file index.
#include <windows.h>

#include "platform/files.h"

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

// Devices (nul, con) and pipes have neither an identity nor a length.
bool IsDeviceOrPipe(HANDLE handle) {
  DWORD type = GetFileType(handle);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

}  // namespace

File OpenSource(const wchar_t* path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open; the
  // attribute check holds where a file system lets it open all the same.
  HANDLE handle = CreateFileW(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return File{};
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return File{};
  }
  return FromHandle(handle);
}

File OpenRegularSource(const wchar_t* path, FileIdentity* identity) {
  // A named pipe or a device opens at once and is refused by its type; a
  // directory does not open without FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE handle = CreateFileW(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return File{};
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return File{};
  }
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
  return FromHandle(handle);
}

File OpenDestination(const wchar_t* path, File source) {
  // Opened without truncating (OPEN_ALWAYS), identities compared, and only
  // then emptied: a check by name before opening could be raced, this one
  // cannot. Case-insensitive names, hard links and symbolic links all end at
  // the same volume and file index.
  HANDLE handle = CreateFileW(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return File{};
  if (IsDeviceOrPipe(handle)) return FromHandle(handle);
  BY_HANDLE_FILE_INFORMATION src;
  BY_HANDLE_FILE_INFORMATION dst;
  // A file whose identity cannot be read could be the source: refused.
  bool same_or_unknown =
      !GetFileInformationByHandle(handle, &dst) ||
      (GetFileInformationByHandle(Handle(source), &src) &&
       src.dwVolumeSerialNumber == dst.dwVolumeSerialNumber &&
       src.nFileIndexHigh == dst.nFileIndexHigh && src.nFileIndexLow == dst.nFileIndexLow);
  // The file pointer is at 0: SetEndOfFile() empties the file, so that a run
  // that dies leaves nothing of the older file.
  if (same_or_unknown || !SetEndOfFile(handle)) {
    CloseHandle(handle);
    return File{};
  }
  return FromHandle(handle);
}

File StandardOutput() { return File{reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE))}; }

ReadStatus ReadSome(File file, uint8_t* into, size_t capacity, size_t* got) {
  DWORD n = 0;
  if (!ReadFile(Handle(file), into, RequestSize(capacity), &n, nullptr)) {
    // A pipe whose writer has closed it ends like a file.
    return GetLastError() == ERROR_BROKEN_PIPE ? ReadStatus::kEnd : ReadStatus::kError;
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

bool CloseFile(File file) { return CloseHandle(Handle(file)) != 0; }

bool CloseDestination(File file) {
  // No name gives standard output on Windows, but it stays open all the same.
  return file.id == StandardOutput().id || CloseFile(file);
}

}  // namespace platform
