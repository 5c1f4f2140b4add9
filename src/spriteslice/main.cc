// spriteslice <src> <dest>: turns a file of up to 256 sprite blocks of 64
// bytes into its band file (see band_file.h) and prints
// "<N> sprites processed." Every failure ends with status 666 and prints
// nothing.
#include <cstdio>

#include "platform/entry.h"
#include "spriteslice/band_file.h"
#include "spriteslice/descriptor_io.h"
#include "spriteslice/sprite_table.h"
#include "spriteslice/status.h"

namespace spriteslice {
namespace {

// Exit status of every failure. Windows keeps it whole; where only eight
// bits survive (POSIX systems) it reads 154.
constexpr int kFailureStatus = 666;

// The program's only storage: the whole source, and the whole band file.
SpriteTable table;
uint8_t band_file[kMaxBandFileSize];

Status Run(int argc, platform::PathChar** argv) {
  if (argc < 3) return Status::kTooFewArguments;

  // The source is read to its end before the destination is opened: a bad
  // source then leaves the destination as it was, and the source may be
  // the destination itself.
  Descriptor source_fd = OpenSourceFile(argv[1]);
  if (source_fd == kNoDescriptor) return Status::kSourceNotOpened;
  DescriptorSource source(source_fd);
  Status loaded = table.Load(source);
  // Nothing of the source is needed any more; a failed close of a file that
  // was only read loses nothing.
  CloseFile(source_fd);
  if (loaded != Status::kOk) return loaded;

  Descriptor destination_fd = OpenDestinationFile(argv[2]);
  if (destination_fd == kNoDescriptor) return Status::kDestinationNotOpened;
  size_t size = MakeBandFile(table, band_file);
  bool written = WriteAll(destination_fd, band_file, size);
  bool closed = CloseFile(destination_fd);
  if (!written || !closed) return Status::kDestinationWriteFailed;

  char report[32];
  int length = std::snprintf(report, sizeof report, "%d sprites processed.\n", table.count());
  if (!WriteAll(StandardOutputFile(), reinterpret_cast<const uint8_t*>(report),
                static_cast<size_t>(length))) {
    return Status::kReportFailed;
  }
  return Status::kOk;
}

}  // namespace
}  // namespace spriteslice

int ProgramMain(int argc, platform::PathChar** argv) {
  return spriteslice::Run(argc, argv) == spriteslice::Status::kOk ? 0 : spriteslice::kFailureStatus;
}
