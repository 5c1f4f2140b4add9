// spriteslice's rules for its files, alike on every system, over the
// descriptor layer.
#include "sprite_files.h"

#include "destination.h"
#include "process.h"

namespace sprite_files {
namespace {

void SetTarget(BandFileTarget* target, sys::File file, bool standard_output) {
  target->file = file;
  target->replaces_source = false;
  target->standard_output = standard_output;
}

}  // namespace

bool OpenBandFile(const sys::PathChar* path, sys::File source, BandFileTarget* target) {
  sys::File file;
  switch (sys::OpenWatched(path, 0600, source, &file)) {
    case sys::Opened::kFile:
      SetTarget(target, file, false);
      return true;
    case sys::Opened::kStandardOutput:
      SetTarget(target, file, true);
      return true;
    case sys::Opened::kSource: {
      // The rename must land on the file itself, not on a symbolic link to
      // it, and the new file must be in the file's folder, on its file
      // system: the place where the path leads, which must be the file
      // opened there.
      sys::FileIdentity opened;
      sys::FileIdentity there;
      bool placed = sys::Identify(file, &opened) && sys::FindPlace(path, &target->replaced) &&
                    sys::IdentifyAt(target->replaced, &there) && sys::SameFile(there, opened);
      sys::CloseFile(file);
      return placed && OpenReplacement(source, target);
    }
    case sys::Opened::kFailed:
      return false;
  }
  return false;  // not reached: the switch names every outcome
}

bool WriteBandFile(BandFileTarget* target, const uint8_t* bytes, size_t size) {
  bool written = sys::WriteAll(target->file, bytes, size);
  // A replacement is on the disk before its name is: a crash after the
  // rename then finds the band file there, not an empty or partial one.
  if (written && target->replaces_source) written = sys::SyncFile(target->file);
  // Standard output stays open for the report line.
  bool closed = target->standard_output || sys::CloseFile(target->file);
  target->file = sys::File{};
  if (!written || !closed) return false;
  if (!target->replaces_source) return true;
  // A signal between the rename and the keep would cut the file that now
  // stands for the source.
  sys::SignalsHeld held;
  if (!sys::RenameAt(target->new_file, target->replaced)) return false;
  sys::KeepDestination();
  return true;
}

bool DescriptorSource::Read(uint8_t* into, size_t capacity, size_t* got) {
  switch (sys::ReadSome(file_, into, capacity, got)) {
    case streams::ReadStatus::kOk:
      return true;
    case streams::ReadStatus::kEnd:
      *got = 0;
      return true;
    case streams::ReadStatus::kReadError:
      return false;
  }
  return false;  // not reached: the switch names every status
}

}  // namespace sprite_files
