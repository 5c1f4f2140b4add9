// What the descriptor layer builds on the calls of descriptor_posix.cc or
// descriptor_windows.cc alike.
#include "descriptor.h"

namespace sys {

bool CompareFiles(File a, File b, bool* same) {
  FileIdentity first;
  FileIdentity second;
  bool first_known = Identify(a, &first);
  bool second_known = Identify(b, &second);
  if (first.type == FileType::kUnknown || second.type == FileType::kUnknown) return false;
  *same = first_known && second_known && SameFile(first, second);
  return true;
}

}  // namespace sys
