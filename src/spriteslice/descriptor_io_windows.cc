// spriteslice's file access on Windows: handles from CreateFileW, ReadFile
// and WriteFile, standard output included, so that every byte passes as it is.
#include <windows.h>

#include "spriteslice/descriptor_io.h"

namespace spriteslice {
namespace {

HANDLE Handle(Descriptor fd) { return reinterpret_cast<HANDLE>(fd); }

Descriptor FromHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoDescriptor : reinterpret_cast<Descriptor>(handle);
}

// Other programs may read, write, rename and delete an open file, as on
// POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The largest request handed to one ReadFile or WriteFile call, which count
// in 32 bits.
constexpr size_t kMaxRequest = size_t{1} << 30;

DWORD RequestSize(size_t size) {
  return static_cast<DWORD>(size < kMaxRequest ? size : kMaxRequest);
}

}  // namespace

Descriptor OpenSourceFile(const wchar_t* path) {
  return FromHandle(CreateFileW(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

Descriptor OpenDestinationFile(const wchar_t* path) {
  // OPEN_ALWAYS and then SetEndOfFile() rather than CREATE_ALWAYS, which
  // refuses an existing hidden file. Devices (nul) and pipes have no length.
  HANDLE handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoDescriptor;
  if (GetFileType(handle) == FILE_TYPE_DISK && !SetEndOfFile(handle)) {
    CloseHandle(handle);
    return kNoDescriptor;
  }
  return FromHandle(handle);
}

Descriptor StandardOutputFile() {
  return reinterpret_cast<Descriptor>(GetStdHandle(STD_OUTPUT_HANDLE));
}

bool WriteAll(Descriptor fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    DWORD put = 0;
    if (!WriteFile(Handle(fd), bytes, RequestSize(size), &put, nullptr) || put == 0) return false;
    bytes += put;
    size -= put;
  }
  return true;
}

bool CloseFile(Descriptor fd) { return CloseHandle(Handle(fd)) != 0; }

bool DescriptorSource::Read(uint8_t* into, size_t capacity, size_t* got) {
  DWORD n = 0;
  if (!ReadFile(Handle(fd_), into, RequestSize(capacity), &n, nullptr)) {
    // A pipe whose writer has closed it ends like a file.
    if (GetLastError() != ERROR_BROKEN_PIPE) return false;
    n = 0;
  }
  *got = n;
  return true;
}

}  // namespace spriteslice
