// The new file that replaces spriteslice's source, on Windows: named after
// the process beside the file's full name, and made only where no file of
// that name is.
#include <windows.h>

#include "destination.h"
#include "process.h"
#include "sprite_files.h"

namespace sprite_files {

bool OpenReplacement(sys::File, BandFileTarget* target) {
  // target->replaced holds the file's own full name, links resolved: the
  // rename lands on it, and the new file is made in its folder.
  // The new file goes beside it, under a name whose length does not depend
  // on the file's: "\.spriteslice-<process id in hex>.tmp".
  const wchar_t* replaced = target->replaced.name;
  size_t folder = 0;
  for (size_t i = 0; replaced[i] != 0; ++i) {
    if (replaced[i] == L'\\') folder = i + 1;
  }
  constexpr wchar_t kPrefix[] = L".spriteslice-";
  constexpr size_t kNameRoom = sizeof kPrefix / sizeof kPrefix[0] - 1 + 8 + 4 + 1;
  if (folder == 0 || folder + kNameRoom > sys::kMaxPathChars) return false;
  wchar_t* at = target->new_file.name;
  for (size_t i = 0; i < folder; ++i) *at++ = replaced[i];
  for (const wchar_t* p = kPrefix; *p != 0; ++p) *at++ = *p;
  DWORD id = GetCurrentProcessId();
  for (int shift = 28; shift >= 0; shift -= 4) *at++ = L"0123456789abcdef"[(id >> shift) & 15];
  for (const wchar_t* p = L".tmp"; *p != 0; ++p) *at++ = *p;
  *at = 0;
  // Held from before the file is made until it is watched. A file of that
  // name, whoever made it, is never taken over.
  sys::SignalsHeld held;
  target->file = sys::CreateNewFile(target->new_file.name);
  if (!target->file.is_open()) return false;
  target->replaces_source = true;
  target->standard_output = false;
  if (!sys::WatchNewFile(target->new_file, target->file)) {
    sys::CloseFile(target->file);
    sys::RemoveAt(target->new_file);
    target->file = sys::File{};
    return false;
  }
  return true;
}

}  // namespace sprite_files
