// spriteslice <src> <dest>: turns a file of up to 256 sprite blocks of 64
// bytes into its band file (see band_file.h) and prints
// "<N> sprites processed." Every failure ends with status 666 and prints
// nothing; a band file that was not written whole is removed.
#include <cstdio>

#include "band_file.h"
#include "entry.h"
#include "shell.h"
#include "sprite_files.h"
#include "sprite_table.h"

namespace {

using shell::Outcome;

// The program's only storage: the whole source, the whole band file, and
// where it goes.
spriteslice::SpriteTable table;
uint8_t band_file[spriteslice::kMaxBandFileSize];
sprite_files::BandFileTarget target;
bool source_locked = false;

// The source is read to its end before the destination is opened: a bad
// source then leaves the destination as it was. A source that is the
// destination too is locked from here until its replacement is in place.
Outcome LoadSprites(const sys::PathChar* path, const sys::PathChar* destination,
                    sys::File* source) {
  *source = sprite_files::OpenSource(path, destination, &source_locked);
  if (!source->is_open()) return Outcome::kSourceOpen;
  sprite_files::DescriptorSource blocks(*source);
  switch (table.Load(blocks)) {
    case spriteslice::LoadStatus::kOk:
      return Outcome::kDone;
    case spriteslice::LoadStatus::kReadError:
      return Outcome::kSourceRead;
    case spriteslice::LoadStatus::kTooLong:
      break;
  }
  return Outcome::kSourceTooLong;
}

// The source stays open until the band file is in place, so that a
// destination that is the source under another name is known for what it
// is, and its lock stays. A part of a band file looks like a whole one with
// fewer sprites: a failed write removes it.
Outcome WriteBandFile(const sys::PathChar* path, sys::FileCloser* source) {
  if (!sprite_files::OpenBandFile(path, source->get(), source_locked, &target)) {
    return Outcome::kDestinationOpen;
  }
  // Windows renames over no open file: there the source, and its lock, go
  // before the band file is written.
  if (!sys::kReplacesOpenFiles) source->Close();
  size_t size = spriteslice::MakeBandFile(table, band_file);
  return sprite_files::WriteBandFile(&target, band_file, size) ? Outcome::kDone
                                                               : Outcome::kDestinationWrite;
}

Outcome Report() {
  char line[32];
  int length = std::snprintf(line, sizeof line, "%d sprites processed.\n", table.count());
  return sys::WriteAll(sys::StandardOutput(), reinterpret_cast<const uint8_t*>(line),
                       static_cast<size_t>(length))
             ? Outcome::kDone
             : Outcome::kConsoleLost;
}

}  // namespace

int ProgramMain(int argc, sys::PathChar** argv) {
  return shell::Run(argc, argv, {"spriteslice", LoadSprites, WriteBandFile, Report});
}
