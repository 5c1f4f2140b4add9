// How a run of spriteslice ends. The core and the file layer report their
// outcome as one of these values; the main routine turns it into the exit
// status in one place.
#ifndef SPRITESLICE_STATUS_H_
#define SPRITESLICE_STATUS_H_

namespace spriteslice {

enum class Status {
  kOk,
  kTooFewArguments,         // fewer than a source and a destination path
  kSourceNotOpened,         // the source path cannot be opened for reading
  kSourceReadFailed,        // a read failed before the end, a directory included
  kSourceTooLong,           // more bytes than the sprite table holds
  kDestinationNotOpened,    // the destination cannot be opened or created
  kDestinationWriteFailed,  // writing or closing the band file failed
  kReportFailed,            // the report line could not be printed
};

}  // namespace spriteslice

#endif  // SPRITESLICE_STATUS_H_
