#include "platform/files.h"

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 3) {
    platform::Print("Usage: squashimg <src> <dest>\n");
    return 1;
  }
  return 0;
}
