// spriteslice <src> <dest>: turns a file of up to 256 sprite blocks of 64
// bytes into its band file (see band_file.h) and prints
// "<N> sprites processed." Every failure ends with status 666 and prints
// nothing; a band file that was not written whole is removed.
#include <cstdio>

#include "band_file.h"
#include "descriptor.h"
#include "destination.h"
#include "entry.h"
#include "sprite_files.h"
#include "sprite_table.h"

namespace spriteslice {
namespace {

enum class Outcome {
  kDone,
  kUsage,             // fewer than a source and a destination path
  kSourceOpen,        // the source path cannot be opened for reading
  kSourceRead,        // a read failed before the end, a directory's included
  kSourceTooLong,     // more bytes than the sprite table holds
  kDestinationOpen,   // the destination cannot be opened or created
  kDestinationWrite,  // writing, closing or renaming the band file failed
  kConsoleLost,       // the band file is complete, the report line was lost
};

// Every exit status of the program, in one place. Windows keeps 666 whole;
// where only eight bits survive (POSIX systems) it reads 154.
int Finish(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDone:
      return 0;
    case Outcome::kUsage:
    case Outcome::kSourceOpen:
    case Outcome::kSourceRead:
    case Outcome::kSourceTooLong:
    case Outcome::kDestinationOpen:
    case Outcome::kDestinationWrite:
    case Outcome::kConsoleLost:
      return 666;
  }
  return 666;  // not reached: the switch names every outcome
}

// The program's only storage: the whole source, the whole band file, and
// where it goes.
SpriteTable table;
uint8_t band_file[kMaxBandFileSize];
sprite_files::BandFileTarget target;

Outcome Run(int argc, sys::PathChar** argv) {
  if (argc < 3) return Outcome::kUsage;

  // The source is read to its end before the destination is opened: a bad
  // source then leaves the destination as it was. A source that is the
  // destination too is locked from here until its replacement is in place.
  bool locked = false;
  sys::FileCloser source(sprite_files::OpenSource(argv[1], argv[2], &locked));
  if (!source.get().is_open()) return Outcome::kSourceOpen;
  sprite_files::DescriptorSource blocks(source.get());
  switch (table.Load(blocks)) {
    case LoadStatus::kOk:
      break;
    case LoadStatus::kReadError:
      return Outcome::kSourceRead;
    case LoadStatus::kTooLong:
      return Outcome::kSourceTooLong;
  }

  // The source stays open until the band file is in place, so that a
  // destination that is the source under another name is known for what it
  // is, and its lock stays. The destination is watched from here on.
  if (!sprite_files::OpenBandFile(argv[2], source.get(), locked, &target)) {
    return Outcome::kDestinationOpen;
  }
  // Windows renames over no open file: there the source, and its lock, go
  // before the band file is written.
  if (!sys::kReplacesOpenFiles) source.Close();
  size_t size = MakeBandFile(table, band_file);
  if (!sprite_files::WriteBandFile(&target, band_file, size)) {
    // A part of a band file looks like a whole one with fewer sprites.
    sys::RemoveDestination();
    return Outcome::kDestinationWrite;
  }
  sys::KeepDestination();
  source.Close();

  char report[32];
  int length = std::snprintf(report, sizeof report, "%d sprites processed.\n", table.count());
  if (!sys::WriteAll(sys::StandardOutput(), reinterpret_cast<const uint8_t*>(report),
                     static_cast<size_t>(length))) {
    return Outcome::kConsoleLost;
  }
  return Outcome::kDone;
}

}  // namespace
}  // namespace spriteslice

int ProgramMain(int argc, sys::PathChar** argv) {
  return spriteslice::Finish(spriteslice::Run(argc, argv));
}
