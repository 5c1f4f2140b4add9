// The process on POSIX systems: signal dispositions, and the watched
// destination, removed with lstat() and unlink(), which are both safe in a
// signal handler.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.h"

namespace platform {
namespace {

// Written by the main routine only while `watching` is 0, so that a signal
// handler never sees half of a record.
const char* watched_path = nullptr;
dev_t watched_device = 0;
ino_t watched_inode = 0;
volatile sig_atomic_t watching = 0;

void OnTerminatingSignal(int signal_number) {
  RemoveDestination();
  // SA_RESETHAND has restored the default action, and the signal is held
  // while this handler runs: raised again, it ends the program as soon as
  // the handler returns, with the status that the signal gives.
  raise(signal_number);
}

void RemoveOnSignal(int signal_number) {
  struct sigaction old_action;
  if (sigaction(signal_number, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) {
    return;  // a shell that started us in the background keeps it ignored
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminatingSignal;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SetUpProcess() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  RemoveOnSignal(SIGINT);
  RemoveOnSignal(SIGTERM);
}

void WatchDestination(const char* path, intptr_t file) {
  watching = 0;
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0 || !S_ISREG(st.st_mode)) return;
  watched_path = path;
  watched_device = st.st_dev;
  watched_inode = st.st_ino;
  watching = 1;
}

void KeepDestination() { watching = 0; }

void RemoveDestination() {
  if (!watching) return;
  watching = 0;
  // lstat(): a symbolic link at the path is not the file that was opened,
  // even when it points to it.
  struct stat st;
  if (lstat(watched_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == watched_device &&
      st.st_ino == watched_inode) {
    unlink(watched_path);
  }
}

}  // namespace platform
