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

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Makes the new file that replaces the source, which `same` (open on the
// destination path) is; closes `same`.
bool OpenReplacement(HANDLE same, BandFileTarget* target) {
  // The file's own full name, links resolved: the rename lands on it, and
  // the new file is made in its folder.
  DWORD length =
      GetFinalPathNameByHandleW(same, target->replaced_file, kMaxPathChars, FILE_NAME_NORMALIZED);
  CloseHandle(same);
  // The new file goes beside it, under a name whose length does not depend
  // on the file's: "\.spriteslice-<process id in hex>.tmp".
  if (length == 0 || length >= kMaxPathChars) return false;
  DWORD folder = length;
  while (folder > 0 && target->replaced_file[folder - 1] != L'\\') --folder;
  constexpr wchar_t kPrefix[] = L".spriteslice-";
  constexpr size_t kNameRoom = sizeof kPrefix / sizeof kPrefix[0] - 1 + 8 + 4 + 1;
  if (folder == 0 || folder + kNameRoom > kMaxPathChars) return false;
  wchar_t* at = target->new_file;
  for (DWORD i = 0; i < folder; ++i) *at++ = target->replaced_file[i];
  for (const wchar_t* p = kPrefix; *p != 0; ++p) *at++ = *p;
  DWORD id = GetCurrentProcessId();
  for (int shift = 28; shift >= 0; shift -= 4) *at++ = L"0123456789abcdef"[(id >> shift) & 15];
  for (const wchar_t* p = L".tmp"; *p != 0; ++p) *at++ = *p;
  *at = 0;
  // CREATE_NEW: a file of that name, whoever made it, is never taken over.
  HANDLE handle = CreateFileW(target->new_file, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  target->fd = FromHandle(handle);
  target->written_path = target->new_file;
  target->replaces_source = true;
  target->standard_output = false;
  return true;
}

}  // namespace

Descriptor OpenSourceFile(const wchar_t* path) {
  return FromHandle(CreateFileW(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool OpenBandFile(const wchar_t* path, Descriptor source, BandFileTarget* target) {
  // OPEN_ALWAYS and then SetEndOfFile() rather than CREATE_ALWAYS, which
  // refuses an existing hidden file; the identities are compared before the
  // cut. Devices (nul) and pipes have neither an identity nor a length.
  HANDLE handle = CreateFileW(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    // A source that is a pipe has no identity and is no file on a disk.
    BY_HANDLE_FILE_INFORMATION src;
    BY_HANDLE_FILE_INFORMATION dst;
    bool source_on_disk = GetFileType(Handle(source)) == FILE_TYPE_DISK;
    if (!GetFileInformationByHandle(handle, &dst) ||
        (source_on_disk && !GetFileInformationByHandle(Handle(source), &src))) {
      CloseHandle(handle);
      return false;
    }
    if (source_on_disk && SameFile(src, dst)) return OpenReplacement(handle, target);
    if (!SetEndOfFile(handle)) {
      CloseHandle(handle);
      return false;
    }
  }
  target->fd = FromHandle(handle);
  target->written_path = path;
  target->replaces_source = false;
  target->standard_output = false;
  return true;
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

bool SyncFile(Descriptor fd) { return FlushFileBuffers(Handle(fd)) != 0; }

bool RenameOver(const wchar_t* from, const wchar_t* to) {
  return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool PrintBytes(const uint8_t* bytes, size_t size) {
  return WriteAll(reinterpret_cast<Descriptor>(GetStdHandle(STD_OUTPUT_HANDLE)), bytes, size);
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
