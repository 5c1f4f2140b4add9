// spriteslice's rules for its files, alike on every system, over the
// descriptor layer.
#include "sprite_files.h"

#include "signals.h"

namespace spriteslice {
namespace {

void SetTarget(BandFileTarget* target, platform::File file, const platform::PathChar* path,
               bool standard_output) {
  target->file = file;
  target->written_path = path;
  target->replaces_source = false;
  target->standard_output = standard_output;
}

}  // namespace

bool OpenBandFile(const platform::PathChar* path, platform::File source, BandFileTarget* target) {
  bool same = false;
  if (platform::NamesStandardOutput(path)) {
    // Standard output as it is, at its offset and in its own append mode,
    // never emptied; as the source it would take the band file behind the
    // sprite blocks, so it is refused then.
    if (!platform::CompareFiles(source, platform::StandardOutput(), &same) || same) return false;
    SetTarget(target, platform::StandardOutput(), path, true);
    return true;
  }
  // Opened without emptying, compared with the source, and only then cut: a
  // check by name before opening could be raced, this one cannot.
  platform::File file = platform::OpenForWriting(path, 0600);
  if (!file.is_open()) return false;
  if (!platform::CompareFiles(source, file, &same)) {
    platform::CloseFile(file);
    return false;
  }
  if (same) {
    if (!OpenReplacement(path, source, file, target)) return false;
    platform::WatchDestination(target->written_path, target->file);
    return true;
  }
  // Watched before it is cut, so that a signal from here on removes it
  // rather than leaving it empty; a regular file starts empty.
  platform::WatchDestination(path, file);
  if (!platform::EmptyFile(file)) {
    platform::KeepDestination();
    platform::CloseFile(file);
    return false;
  }
  SetTarget(target, file, path, false);
  return true;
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
  return !target->replaces_source || platform::RenameOver(target->new_file, target->replaced_file);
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
