// The process on POSIX systems: signal dispositions, and the watched
// destination, found again through the path it was resolved to when it was
// watched and removed with lstat() and unlink(), which are both safe in a
// signal handler.
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.h"

namespace platform {
namespace {

// The signals that end a run which could be left half-written: Ctrl-C,
// Ctrl-\, kill's default, and a terminal or a session that goes away.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Written by the main routine only while `watching` is 0, so that a signal
// handler never sees half of a record. The path is the destination's with
// every symbolic link resolved: removing a link would leave the file that
// was written.
char watched_path[PATH_MAX];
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
  // One handler at a time: a second signal waits until the first has
  // removed the destination and ended the program.
  sigemptyset(&action.sa_mask);
  for (int other : kTerminatingSignals) sigaddset(&action.sa_mask, other);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SetUpProcess() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : kTerminatingSignals) RemoveOnSignal(signal_number);
}

bool NamesStandardOutput(const char* path) {
  return strcmp(path, "/dev/stdout") == 0 || strcmp(path, "/dev/fd/1") == 0 ||
         strcmp(path, "/proc/self/fd/1") == 0;
}

void WatchDestination(const char* path, intptr_t file) {
  watching = 0;
  // Standard output was there before the program and stays after it.
  if (file == STDOUT_FILENO) return;
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Resolved now, just after the open, so that a link at the path leads to
  // the file that was opened; should the link change in between, the
  // identity check below keeps the file it leads to then.
  if (realpath(path, watched_path) == nullptr) {
    if (strlen(path) >= sizeof watched_path) return;
    strcpy(watched_path, path);
  }
  watched_device = st.st_dev;
  watched_inode = st.st_ino;
  watching = 1;
}

void KeepDestination() { watching = 0; }

void RemoveDestination() {
  if (!watching) return;
  watching = 0;
  // lstat(): what the resolved path names now must be the very file that
  // was opened, not a link or a file that another program put there since.
  struct stat st;
  if (lstat(watched_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == watched_device &&
      st.st_ino == watched_inode) {
    unlink(watched_path);
  }
}

}  // namespace platform
