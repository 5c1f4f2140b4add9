// The process on Windows: the console's control handler, and the watched
// destination, found again through its final path (links resolved) when it
// was watched, compared by volume serial number and file index and removed
// with DeleteFileW(). A file still open with FILE_SHARE_DELETE, as the
// programs open theirs, goes when its last handle is closed.
#include <windows.h>

#include "platform/process.h"

namespace platform {
namespace {

struct Identity {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;
};

// The longest path that the wide-character calls take, with its zero.
constexpr DWORD kMaxPath = 32768;

wchar_t watched_path[kMaxPath];
Identity watched = {};
volatile LONG watching = 0;

bool RegularFileIdentity(HANDLE handle, Identity* identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return false;
  }
  *identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// Runs on a thread of its own that the system starts. Returning FALSE hands
// the event on to the default handler, which ends the program.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    RemoveDestination();
  }
  return FALSE;
}

}  // namespace

void SetUpProcess() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool NamesStandardOutput(const wchar_t*) { return false; }

void WatchDestination(const wchar_t* path, intptr_t file) {
  watching = 0;
  HANDLE handle = reinterpret_cast<HANDLE>(file);
  if (!RegularFileIdentity(handle, &watched)) return;
  // The file's own name, every link on the way resolved, so that a failure
  // removes the file that was written rather than a link to it.
  DWORD length = GetFinalPathNameByHandleW(handle, watched_path, kMaxPath, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= kMaxPath) {
    DWORD i = 0;
    for (; path[i] != 0; ++i) {
      if (i + 1 == kMaxPath) return;
      watched_path[i] = path[i];
    }
    watched_path[i] = 0;
  }
  watching = 1;
}

void KeepDestination() { watching = 0; }

void RemoveDestination() {
  // Only one thread removes: the main routine or the console handler.
  if (InterlockedExchange(&watching, 0) == 0) return;
  // FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link at the path is looked at
  // itself, not followed; it is not the file that was opened.
  HANDLE handle = CreateFileW(
      watched_path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  Identity now;
  bool same = RegularFileIdentity(handle, &now) && now.volume == watched.volume &&
              now.index_high == watched.index_high && now.index_low == watched.index_low;
  CloseHandle(handle);
  if (same) DeleteFileW(watched_path);
}

}  // namespace platform
