// What spriteslice's file access builds on the system calls of
// descriptor_io_posix.cc or descriptor_io_windows.cc alike.
#include "spriteslice/descriptor_io.h"

namespace spriteslice {

bool WriteBandFile(BandFileTarget* target, const uint8_t* bytes, size_t size) {
  bool written = WriteAll(target->fd, bytes, size);
  // A replacement is on the disk before its name is: a crash after the
  // rename then finds the band file there, not an empty or partial one.
  if (written && target->replaces_source) written = SyncFile(target->fd);
  // Standard output stays open for the report line.
  bool closed = target->standard_output || CloseFile(target->fd);
  target->fd = kNoDescriptor;
  if (!written || !closed) return false;
  return !target->replaces_source || RenameOver(target->new_file, target->replaced_file);
}

}  // namespace spriteslice
