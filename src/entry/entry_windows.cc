// The entry point on Windows: wmain receives the command line in UTF-16, so
// that no path is squeezed through the ANSI code page (mingw links it with
// -municode).
#include "entry.h"
#include "process.h"

int wmain(int argc, wchar_t** argv) {
  sys::SetUpProcess();
  return ProgramMain(argc, argv);
}
