// spriteslice's rules for its files, alike on every system, over the
// descriptor layer.
#include "sprite_files.h"

#include "signals.h"

namespace spriteslice {
namespace {

void SetTarget(BandFileTarget* target, platform::File file, bool standard_output) {
  target->file = file;
  target->replaces_source = false;
  target->standard_output = standard_output;
}

}  // namespace

bool OpenBandFile(const platform::PathChar* path, platform::File source, BandFileTarget* target) {
  platform::File file;
  switch (platform::OpenWatched(path, 0600, source, &file)) {
    case platform::Opened::kFile:
      SetTarget(target, file, false);
      return true;
    case platform::Opened::kStandardOutput:
      SetTarget(target, file, true);
      return true;
    case platform::Opened::kSource:
      return OpenReplacement(path, source, file, target);
    case platform::Opened::kFailed:
      return false;
  }
  return false;  // not reached: the switch names every outcome
}

bool WriteBandFile(BandFileTarget* target, const uint8_t* bytes, size_t size) {
  bool written = platform::WriteAll(target->file, bytes, size);
  // A replacement is on the disk before its name is: a crash after the
  // rename then finds the band file there, not an empty or partial one.
  if (written && target->replaces_source) written = platform::SyncFile(target->file);
  // Standard output stays open for the report line.
  bool closed = target->standard_output || platform::CloseFile(target->file);
  target->file = platform::File{};
  if (!written || !closed) return false;
  if (!target->replaces_source) return true;
  // A signal between the rename and the keep would cut the file that now
  // stands for the source.
  platform::SignalsHeld held;
  if (!platform::RenameAt(target->new_file, target->replaced)) return false;
  platform::KeepDestination();
  return true;
}

bool DescriptorSource::Read(uint8_t* into, size_t capacity, size_t* got) {
  switch (platform::ReadSome(file_, into, capacity, got)) {
    case platform::ReadStatus::kOk:
      return true;
    case platform::ReadStatus::kEnd:
      *got = 0;
      return true;
    case platform::ReadStatus::kReadError:
      return false;
  }
  return false;  // not reached: the switch names every status
}

}  // namespace spriteslice
