// The entry point on POSIX systems: the arguments are byte strings.
#include "entry.h"
#include "signals.h"

int main(int argc, char** argv) {
  platform::SetUpProcess();
  return ProgramMain(argc, argv);
}
