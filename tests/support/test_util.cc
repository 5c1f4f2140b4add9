// The parts of the test helpers that the file system library gives on every
// system.
#include "test_util.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace test {

namespace fs = std::filesystem;

fs::path FsPath(const std::string& path) {
  // Going through char8_t has the library decode the bytes as UTF-8; plain char would be read in
  // the system's own narrow encoding, which on Windows may be another.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

fs::path::string_type NativePath(const std::string& path) { return FsPath(path).native(); }

TempDir::~TempDir() {
  // Empty when the constructor could make no folder.
  if (path_.empty()) return;
  std::error_code ec;
  // Tests may leave read-only files behind; give them back their write bit.
  for (auto& entry : fs::recursive_directory_iterator(FsPath(path_), ec)) {
    // Adds to the bits already there. On Windows a read-only file could not be deleted otherwise.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The form with an error code, since an exception that leaves a destructor ends the program.
  fs::remove_all(FsPath(path_), ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // A failed lookup counts as absent, and so does a link whose target is gone.
  return fs::exists(FsPath(path), ec);
}

bool CanOpen(const std::string& path) { return std::ifstream(FsPath(path)).is_open(); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  // A file that does not open gives an empty string, just as an empty file does.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool MakeDir(const std::string& path) {
  std::error_code ec;
  // False also when the folder is there already; its parent must exist.
  return fs::create_directory(FsPath(path), ec);
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  // Without an error code a missing folder throws, so it cannot pass for an empty one.
  for (const auto& entry : fs::directory_iterator(FsPath(dir))) {
    std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // The order in which a folder is listed is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

bool HardLink(const std::string& existing, const std::string& link) {
  std::error_code ec;
  fs::create_hard_link(FsPath(existing), FsPath(link), ec);
  return !ec;
}

unsigned FileMode(const std::string& path) {
  std::error_code ec;
  // A failed lookup yields perms::unknown (0xFFFF), of which the mask leaves 07777.
  return static_cast<unsigned>(fs::status(FsPath(path), ec).permissions()) & 07777u;
}

bool MakeReadOnly(const std::string& path) {
  std::error_code ec;
  fs::permissions(FsPath(path),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace, ec);
  return !ec;
}

bool CanOpenForWriting(const std::string& path) {
  // Reading and writing, which neither creates nor truncates.
  std::fstream file(FsPath(path), std::ios::in | std::ios::out | std::ios::binary);
  return file.is_open();
}

std::string RandomBytes(size_t size, unsigned alphabet, unsigned seed) {
  std::mt19937 gen(seed);
  // Both bounds are inclusive: an alphabet of 4 gives bytes 0 to 3.
  std::uniform_int_distribution<unsigned> dist(0, alphabet - 1);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(dist(gen));
  return bytes;
}

std::string LabelledText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "line" + std::to_string(i) + ": dc.b \"the cat sat on the mat\",0\n";
  }
  return text;
}

long FirstDifference(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  // When one is the start of the other, they differ where the shorter ends: "ab" and "abc" give 2.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

}  // namespace test
