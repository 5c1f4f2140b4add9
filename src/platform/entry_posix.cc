// The entry point on POSIX systems: the arguments are byte strings.
#include "platform/entry.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
