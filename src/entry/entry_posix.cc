// The entry point on POSIX systems: the arguments are byte strings.
#include "entry.h"
#include "process.h"

int main(int argc, char** argv) {
  sys::SetUpProcess();
  return ProgramMain(argc, argv);
}
