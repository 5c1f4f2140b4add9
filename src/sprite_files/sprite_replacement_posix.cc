// The new file that replaces spriteslice's source, on POSIX systems: made by
// mkostemp() beside the file, with the source's owner, group and mode.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "sprite_files.h"

namespace spriteslice {
namespace {

// The new file's name in the replaced file's folder. Its length does not
// depend on the replaced file's name, which may already be as long as the
// file system takes. mkostemp() replaces the six X with characters that make
// a new name.
constexpr char kNewFileName[] = ".spriteslice-XXXXXX";

}  // namespace

bool OpenReplacement(const char* path, platform::File source, platform::File same,
                     BandFileTarget* target) {
  // The rename must land on the file itself, not on a symbolic link to it,
  // and the new file must be in the file's folder, on its file system.
  bool resolved = platform::ResolvePath(path, same, target->replaced_file, platform::kMaxPathChars);
  platform::CloseFile(same);
  struct stat source_stat;
  if (!resolved || fstat(static_cast<int>(source.id), &source_stat) != 0) return false;
  const char* slash = std::strrchr(target->replaced_file, '/');
  if (slash == nullptr) return false;  // realpath() gives an absolute path
  size_t folder = static_cast<size_t>(slash - target->replaced_file) + 1;
  if (folder + sizeof kNewFileName > platform::kMaxPathChars) return false;
  std::memcpy(target->new_file, target->replaced_file, folder);
  std::memcpy(target->new_file + folder, kNewFileName, sizeof kNewFileName);
  int fd = mkostemp(target->new_file, O_CLOEXEC);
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
    unlink(target->new_file);
    return false;
  }
  target->file = platform::File{fd};
  target->written_path = target->new_file;
  target->replaces_source = true;
  target->standard_output = false;
  return true;
}

}  // namespace spriteslice
