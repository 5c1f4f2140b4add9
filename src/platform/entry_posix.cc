// The entry point on POSIX systems: the arguments are byte strings.
#include "platform/entry.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  platform::SetUpProcess();
  return ProgramMain(argc, argv);
}
