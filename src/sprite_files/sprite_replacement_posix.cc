// The new file that replaces spriteslice's source, on POSIX systems: made
// beside the file, in its folder's descriptor, under a name that no file
// has, with the source's owner, group and mode.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "destination.h"
#include "process.h"
#include "sprite_files.h"

namespace sprite_files {
namespace {

// The new file's name in the replaced file's folder, the six X replaced by
// letters and digits. Its length does not depend on the replaced file's
// name, which may already be as long as the file system takes.
constexpr char kNewFileName[] = ".spriteslice-XXXXXX";
constexpr size_t kFirstX = sizeof kNewFileName - 7;

// How many names are tried before the folder counts as full of them.
constexpr int kMaxTries = 100;

// Fills the six X of `name` from `*state`, which it moves on (a 64-bit
// linear congruential step): new letters at each call.
void FillName(uint64_t* state, char* name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  *state = *state * 6364136223846793005u + 1442695040888963407u;
  uint64_t bits = *state >> 16;
  for (size_t i = 0; i < 6; ++i, bits /= sizeof kLetters - 1) {
    name[kFirstX + i] = kLetters[bits % (sizeof kLetters - 1)];
  }
}

}  // namespace

bool OpenReplacement(sys::File source, BandFileTarget* target) {
  struct stat source_stat;
  if (fstat(static_cast<int>(source.id), &source_stat) != 0) return false;
  sys::Place& made = target->new_file;
  std::memcpy(made.name, kNewFileName, sizeof kNewFileName);
  int folder = static_cast<int>(target->replaced.folder.id);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t state = static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 20 ^
                   static_cast<uint64_t>(getpid()) << 40;
  // Held from before the file is made until it is watched: a signal between
  // would leave it.
  sys::SignalsHeld held;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kMaxTries; ++tries) {
    FillName(&state, made.name);
    // O_EXCL: a file of that name, or a link there, whoever made it, is
    // never taken over.
    fd = openat(folder, made.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The band file takes the source's owner and group where the system lets
  // this user give them (root may; others may give a group they are in),
  // then its permissions (set-id bits aside), as the file that was there had
  // them. Mode last: a change of owner may clear bits.
  if (fchown(fd, source_stat.st_uid, source_stat.st_gid) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), source_stat.st_gid);
  }
  if (fchmod(fd, source_stat.st_mode & 0777) != 0) {
    close(fd);
    unlinkat(folder, made.name, 0);
    return false;
  }
  made.folder = target->replaced.folder;
  target->file = sys::File{fd};
  target->replaces_source = true;
  target->standard_output = false;
  if (!sys::WatchNewFile(made, target->file)) {
    close(fd);
    unlinkat(folder, made.name, 0);
    target->file = sys::File{};
    return false;
  }
  return true;
}

}  // namespace sprite_files
