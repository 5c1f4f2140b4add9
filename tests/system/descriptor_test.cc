// The descriptor layer on real files: what each call leaves of a file, the
// types and identities it reads, and the same file known under other names.
#include "descriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "test_util.h"

namespace sys {
namespace {

File Reading(const std::string& path, FifoOpen fifo = FifoOpen::kWait) {
  return OpenForReading(test::NativePath(path).c_str(), fifo);
}
File Writing(const std::string& path, unsigned mode = 0666) {
  bool fifo_waits = false;
  bool created = false;
  static Place place;
  ClosePlace(&place);
  FindPlace(test::NativePath(path).c_str(), &place);
  File file = OpenForWriting(test::NativePath(path).c_str(), place, mode, &fifo_waits, &created);
  return file.is_open() && MakeBlocking(file) ? file : File{};
}
bool Put(File file, const std::string& bytes) {
  return WriteAll(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
FileIdentity IdentityOf(File file) {
  FileIdentity identity;
  Identify(file, &identity);
  return identity;
}
// Where `path` leads, links followed; static, as a place is large.
const Place& PlaceOf(const std::string& path) {
  static Place place;
  ClosePlace(&place);
  EXPECT_TRUE(FindPlace(test::NativePath(path).c_str(), &place)) << path;
  return place;
}
FileIdentity IdentityAt(const std::string& path) {
  FileIdentity identity;
  IdentifyAt(PlaceOf(path), &identity);
  return identity;
}

// Reads `file` to its end in requests of `capacity` bytes (up to 65536);
// `*last` is the status that ended it.
std::string ReadToEnd(File file, size_t capacity, streams::ReadStatus* last) {
  static uint8_t buffer[65536];
  std::string got;
  size_t n = 0;
  while ((*last = ReadSome(file, buffer, capacity, &n)) == streams::ReadStatus::kOk) {
    EXPECT_LE(n, capacity);
    got.append(reinterpret_cast<const char*>(buffer), n);
  }
  return got;
}

// Opening for writing leaves the file whole and writes from its start; only
// EmptyFile() cuts it. A new file gets the mode asked for, less the umask.
TEST(DescriptorTest, WritingOpensWithoutEmptying) {
  test::TempDir dir;
  test::WriteFile(dir / "old", "older content");
  File file = Writing(dir / "old");
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(test::ReadFile(dir / "old"), "older content");
  EXPECT_TRUE(Put(file, "new"));
  EXPECT_TRUE(CloseFile(file));
  EXPECT_EQ(test::ReadFile(dir / "old"), "newer content");
  file = Writing(dir / "old");
  ASSERT_TRUE(file.is_open());
  EXPECT_TRUE(EmptyFile(file));
  EXPECT_EQ(test::ReadFile(dir / "old"), "");
  EXPECT_TRUE(Put(file, "new"));
  EXPECT_TRUE(CloseFile(file));
  EXPECT_EQ(test::ReadFile(dir / "old"), "new");

  file = Writing(dir / "new", 0600);
  ASSERT_TRUE(file.is_open());
  EXPECT_TRUE(CloseFile(file));
  if (!test::kWindows) {
    EXPECT_EQ(test::FileMode(dir / "new"), 0600 & ~test::CreationMask());
  }

  // A device has no length: emptying it does nothing and fails nothing.
  File null = Writing(test::kNullDevice);
  ASSERT_TRUE(null.is_open());
  EXPECT_TRUE(EmptyFile(null));
  EXPECT_TRUE(Put(null, "taken"));
  EXPECT_TRUE(CloseFile(null));
}

// Opening for writing tells whether it made the file, so that a failure
// after it can remove what it made and nothing else; on POSIX systems a
// dangling symbolic link leads to the file that it names, which is made.
TEST(DescriptorTest, WritingTellsWhatItMade) {
  test::TempDir dir;
  test::WriteFile(dir / "old", "older content");
  const bool links = !test::kWindows && test::SymLink("target", dir / "link");
  static Place place;
  for (const char* name : {"old", "new", "link"}) {
    if (std::string(name) == "link" && !links) continue;
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    ClosePlace(&place);
    bool found = FindPlace(test::NativePath(path).c_str(), &place);
    EXPECT_TRUE(found || !kPlacesNewFiles);
    bool fifo_waits = true;
    bool created = false;
    File file = OpenForWriting(test::NativePath(path).c_str(), place, 0600, &fifo_waits, &created);
    ASSERT_TRUE(file.is_open());
    EXPECT_TRUE(MakeBlocking(file));
    EXPECT_FALSE(fifo_waits);
    EXPECT_EQ(created, std::string(name) != "old");
    EXPECT_TRUE(CloseFile(file));
  }
  EXPECT_EQ(test::ReadFile(dir / "old"), "older content");
  EXPECT_EQ(test::Exists(dir / "target"), links);
  ClosePlace(&place);
}

// The lock of one open file keeps every other open of the file from it,
// in this program too, until every duplicate of the holder is closed; and a
// cut empties the file wherever it is written.
TEST(DescriptorTest, LockStaysWithEveryDuplicate) {
  test::TempDir dir;
  test::WriteFile(dir / "f", "older");
  File holder = Writing(dir / "f");
  File other = Writing(dir / "f");
  ASSERT_TRUE(holder.is_open());
  ASSERT_TRUE(other.is_open());
  ASSERT_EQ(LockFile(holder, LockWait::kNoWait), Lock::kTaken);
  EXPECT_EQ(LockFile(other, LockWait::kNoWait), Lock::kBusy);
  File copy = Duplicate(holder);
  ASSERT_TRUE(copy.is_open());
  EXPECT_TRUE(Put(holder, "new bytes"));
  EXPECT_TRUE(CloseFile(holder));
  EXPECT_EQ(LockFile(other, LockWait::kNoWait), Lock::kBusy);
  EXPECT_TRUE(CutFile(copy));
  EXPECT_EQ(test::ReadFile(dir / "f"), "");
  EXPECT_TRUE(CloseFile(copy));
  EXPECT_EQ(LockFile(other, LockWait::kWait), Lock::kTaken);
  EXPECT_TRUE(CloseFile(other));
}

TEST(DescriptorTest, CreateNewFileNeverTakesOneOver) {
  test::TempDir dir;
  test::WriteFile(dir / "taken", "kept");
  EXPECT_FALSE(CreateNewFile(test::NativePath(dir / "taken").c_str()).is_open());
  EXPECT_EQ(test::ReadFile(dir / "taken"), "kept");
  File file = CreateNewFile(test::NativePath(dir / "free").c_str());
  ASSERT_TRUE(file.is_open());
  EXPECT_TRUE(Put(file, "made"));
  EXPECT_TRUE(CloseFile(file));
  EXPECT_EQ(test::ReadFile(dir / "free"), "made");
}

// Every byte comes back as written, in reads of any capacity, and the end
// is an end, not an error.
TEST(DescriptorTest, ReadsGiveBackWhatWasWritten) {
  test::TempDir dir;
  const std::string bytes = test::RandomBytes(70000, 256, 7);
  File out = Writing(dir / "f");
  ASSERT_TRUE(out.is_open());
  EXPECT_TRUE(Put(out, bytes));
  EXPECT_TRUE(SyncFile(out));
  EXPECT_TRUE(CloseFile(out));
  for (size_t capacity : {size_t{1}, size_t{63}, size_t{65536}}) {
    SCOPED_TRACE(capacity);
    File in = Reading(dir / "f");
    ASSERT_TRUE(in.is_open());
    streams::ReadStatus last;
    EXPECT_EQ(test::FirstDifference(ReadToEnd(in, capacity, &last), bytes), -1);
    EXPECT_EQ(last, streams::ReadStatus::kEnd);
    CloseFile(in);
  }
}

// The kind of file, as the open file and as the name itself show it.
TEST(DescriptorTest, IdentifiesTheKindOfFile) {
  test::TempDir dir;
  test::WriteFile(dir / "f", "12345");
  File file = Reading(dir / "f");
  ASSERT_TRUE(file.is_open());
  FileIdentity identity;
  EXPECT_TRUE(Identify(file, &identity));
  EXPECT_EQ(identity.type, FileType::kRegular);
  EXPECT_EQ(identity.size, 5);
  EXPECT_EQ(IdentityAt(dir / "f"), identity);
  CloseFile(file);

  // A device is another kind, with no identity at all on Windows.
  File null = Writing(test::kNullDevice);
  ASSERT_TRUE(null.is_open());
  EXPECT_EQ(Identify(null, &identity), !test::kWindows);
  EXPECT_EQ(identity.type, FileType::kOther);
  CloseFile(null);

  // A folder opens for reading on POSIX systems only.
  File folder = Reading(dir.path());
  EXPECT_EQ(folder.is_open(), !test::kWindows);
  if (folder.is_open()) {
    EXPECT_EQ(IdentityOf(folder).type, FileType::kDirectory);
    CloseFile(folder);
  }

  // A place may name no file yet (POSIX systems), or only a file (Windows).
  Place missing;
  if (FindPlace(test::NativePath(dir / "missing").c_str(), &missing)) {
    EXPECT_FALSE(IdentifyAt(missing, &identity));
    EXPECT_EQ(identity.type, FileType::kUnknown);
    ClosePlace(&missing);
  }
}

#if !defined(_WIN32)
// A FIFO without a writer opens at once when asked not to wait, and then
// reads as usual: a read waits for the writer's bytes rather than failing
// for want of them. (A named pipe of Windows opens at once or not at all.)
TEST(DescriptorTest, FifoOpensWithoutWaiting) {
  test::NamedPipe pipe;
  ASSERT_FALSE(pipe.path().empty());
  File file = Reading(pipe.path(), FifoOpen::kNoWait);
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(IdentityOf(file).type, FileType::kOther);
  ASSERT_TRUE(pipe.Connect());
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pipe.Write("abc", 3);
    pipe.Close();
  });
  streams::ReadStatus last;
  std::string got = ReadToEnd(file, 8, &last);
  writer.join();
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(last, streams::ReadStatus::kEnd);
  CloseFile(file);
}
#endif

// One file under other names is the same file; another file, or a device,
// is not. A link is a link of its own at its name, and its full name is
// the file's.
TEST(DescriptorTest, KnowsOneFileUnderEveryName) {
  test::TempDir dir;
  test::WriteFile(dir / "f", "data");
  test::WriteFile(dir / "other", "data");
  ASSERT_TRUE(test::HardLink(dir / "f", dir / "hard"));
  bool soft = test::SymLink(dir / "f", dir / "soft");
  if (!soft) {
    EXPECT_TRUE(test::kWindows) << "no symbolic link";
  }
  File file = Reading(dir / "f");
  ASSERT_TRUE(file.is_open());
  static const struct {
    const char* name;
    bool same;
  } kCases[] = {{"f", true}, {"hard", true}, {"soft", true}, {"other", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!soft && std::string(c.name) == "soft") continue;
    File again = Reading(dir / c.name);
    ASSERT_TRUE(again.is_open());
    bool same = !c.same;
    EXPECT_TRUE(CompareFiles(file, again, &same));
    EXPECT_EQ(same, c.same);
    CloseFile(again);
  }
  File null = Writing(test::kNullDevice);
  bool same = true;
  EXPECT_TRUE(CompareFiles(file, null, &same));
  EXPECT_FALSE(same);
  CloseFile(null);

  // The place of a link is the file's own: a link made there since is seen
  // as a link, not followed.
  if (soft) {
    const Place& place = PlaceOf(dir / "soft");
    FileIdentity there;
    ASSERT_TRUE(IdentifyAt(place, &there));
    EXPECT_EQ(there.type, FileType::kRegular);
    EXPECT_TRUE(SameFile(there, IdentityOf(file)));
    std::filesystem::remove(test::FsPath(dir / "f"));
    ASSERT_TRUE(test::SymLink(dir / "hard", dir / "f"));
    EXPECT_TRUE(IdentifyAt(place, &there));
    EXPECT_EQ(there.type, FileType::kLink);
  }
  CloseFile(file);
}

// The place of a link to a link is the file's own: renamed over and
// removed there, the links stay.
TEST(DescriptorTest, RenameAndRemoveAtPlaces) {
  test::TempDir dir;
  test::WriteFile(dir / "new", "new");
  test::WriteFile(dir / "old", "old");
  const bool soft = test::SymLink("old", dir / "link") && test::SymLink("link", dir / "link2");
  EXPECT_TRUE(soft || test::kWindows) << "no symbolic link";
  static Place from;
  static Place to;
  ASSERT_TRUE(FindPlace(test::NativePath(dir / "new").c_str(), &from));
  ASSERT_TRUE(FindPlace(test::NativePath(dir / (soft ? "link2" : "old")).c_str(), &to));
  EXPECT_TRUE(RenameAt(from, to));
  EXPECT_FALSE(test::Exists(dir / "new"));
  EXPECT_EQ(test::ReadFile(dir / "old"), "new");
  EXPECT_FALSE(RenameAt(from, to));
  EXPECT_EQ(test::ReadFile(dir / "old"), "new");
  EXPECT_TRUE(RemoveAt(to));
  EXPECT_FALSE(test::Exists(dir / "old"));
  EXPECT_FALSE(RemoveAt(to));
  EXPECT_EQ(std::filesystem::is_symlink(test::FsPath(dir / "link2")), soft);
  ClosePlace(&from);
  ClosePlace(&to);
}

}  // namespace
}  // namespace sys
