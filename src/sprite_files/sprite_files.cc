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

// Whether `path` leads to the file of `identity` now, links followed.
bool Leads(const sys::PathChar* path, const sys::FileIdentity& identity) {
  sys::FileIdentity now;
  return sys::IdentifyName(path, &now) && sys::SameFile(now, identity);
}

}  // namespace

sys::File OpenSource(const sys::PathChar* path, const sys::PathChar* destination, bool* locked) {
  *locked = false;
  for (int reopens = 0; reopens <= sys::kMaxReopens; ++reopens) {
    sys::File source = sys::OpenForReading(path, sys::FifoOpen::kWait);
    if (!source.is_open()) return source;
    sys::FileIdentity read;
    bool known = sys::Identify(source, &read);
    // A destination that leads nowhere yet, or that cannot be looked at, is
    // no proof of another file: OpenBandFile() compares the open files. A
    // device or a pipe without an identity (Windows) is no other file.
    if (known ? !Leads(destination, read) : read.type == sys::FileType::kOther) return source;
    // Only a regular file is replaced: a device, a FIFO or a socket would
    // become one.
    bool lock_taken = false;
    if (known && read.type == sys::FileType::kRegular) {
      sys::SignalsHeld held;
      bool busy = false;
      lock_taken = sys::LockAsEveryRun(source, &busy);
    }
    if (!lock_taken) {
      sys::CloseFile(source);
      return sys::File{};
    }
    // The run waited for may have put a new file in the place: that one is
    // read.
    if (Leads(path, read) && Leads(destination, read)) {
      *locked = true;
      return source;
    }
    sys::CloseFile(source);
  }
  return sys::File{};
}

bool OpenBandFile(const sys::PathChar* path, sys::File source, bool source_locked,
                  BandFileTarget* target) {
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
      // opened there. It must be the regular file that was locked before it
      // was read.
      sys::FileIdentity opened;
      sys::FileIdentity there;
      bool placed = source_locked && sys::Identify(file, &opened) &&
                    opened.type == sys::FileType::kRegular &&
                    sys::FindPlace(path, &target->replaced) &&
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
