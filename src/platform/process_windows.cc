// The process on Windows: the console's control handler, and the watched
// destination, compared by volume serial number and file index and removed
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

const wchar_t* watched_path = nullptr;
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

void WatchDestination(const wchar_t* path, intptr_t file) {
  watching = 0;
  if (!RegularFileIdentity(reinterpret_cast<HANDLE>(file), &watched)) return;
  watched_path = path;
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
