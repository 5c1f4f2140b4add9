/*
 * Opens real files in temporary folders and checks which paths are accepted as a source or a
 * destination, and what becomes of their bytes. A refused open gives -1, an accepted one a
 * descriptor. Opening a regular source also fills in an identity, and two of these compare equal
 * only while the path leads to the same unchanged file. A destination is opened against the
 * descriptor of its source, so the source is opened first and closed last.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "test_util.h"

namespace platform {
namespace {

TEST(FilesTest, DirectoryIsNoSource) {
  test::TempDir dir;
  EXPECT_EQ(OpenSource(dir.path().c_str()), -1);
  EXPECT_EQ(OpenSource((dir / "missing").c_str()), -1);
}

TEST(FilesTest, OnlyRegularFilesAreRegularSources) {
  test::TempDir dir;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // The write end stays open, so opening the read end by name does not wait.
  const std::string pipe_path = "/proc/self/fd/" + std::to_string(pipe_fds[0]);
  // The null device and the pipe can both be opened for reading, so their -1 has to come from a
  // check of the file type.
  for (const std::string& path :
       {dir.path(), dir / "missing", std::string("/dev/null"), pipe_path}) {
    SCOPED_TRACE(path);
    FileIdentity identity;
    EXPECT_EQ(OpenRegularSource(path.c_str(), &identity), -1);
  }
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

// The identity of a source tells a second open whether it meets the same
// file, unchanged.
TEST(FilesTest, IdentityChangesWithTheFile) {
  static const struct {
    const char* name;
    std::function<void(const std::string&)> change;
    bool same;
  } kCases[] = {
      {"untouched", [](const std::string&) {}, true},
      {"read", [](const std::string& p) { test::ReadFile(p); }, true},
      {"rewritten longer", [](const std::string& p) { test::WriteFile(p, "data and more"); },
       false},
      {"same size, new modification time",
       [](const std::string& p) {
         // The access time is left alone and the modification time becomes 12345 s and 678 ns
         // after the epoch. The size stays 4, so only the time can tell.
         struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
         ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       },
       false},
      {"replaced by a copy",
       [](const std::string& p) {
         // The copy is written while the old file still exists, so the two cannot share an inode
         // number, though name, size and bytes end up equal.
         test::WriteFile(p + ".new", "data");
         ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
       },
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::WriteFile(dir / "src", "data");
    FileIdentity first;
    int fd = OpenRegularSource((dir / "src").c_str(), &first);
    ASSERT_GE(fd, 0);
    CloseSource(fd);
    EXPECT_EQ(first.size, 4);
    c.change(dir / "src");
    FileIdentity second;
    fd = OpenRegularSource((dir / "src").c_str(), &second);
    ASSERT_GE(fd, 0);
    // The descriptor reads as usual: the open did not leave it non-blocking.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    CloseSource(fd);
    EXPECT_EQ(first == second, c.same);
  }
}

TEST(FilesTest, DestinationIsCreatedOrTruncated) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "data");
  test::WriteFile(dir / "old", "previous content");
  int src = OpenSource((dir / "src").c_str());
  ASSERT_GE(src, 0);
  // The first name does not exist yet, the second holds 16 bytes; both must be empty after an open
  // and close without a write.
  for (const char* name : {"new", "old"}) {
    SCOPED_TRACE(name);
    int dst = OpenDestination((dir / name).c_str(), src);
    ASSERT_GE(dst, 0);
    close(dst);
    EXPECT_TRUE(test::Exists(dir / name));
    EXPECT_EQ(test::ReadFile(dir / name), "");
  }
  CloseSource(src);
}

TEST(FilesTest, RefusesTheSourceUnderAnyName) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "precious");
  ASSERT_EQ(link((dir / "src").c_str(), (dir / "hard").c_str()), 0);
  ASSERT_EQ(symlink((dir / "src").c_str(), (dir / "soft").c_str()), 0);
  int src = OpenSource((dir / "src").c_str());
  ASSERT_GE(src, 0);
  for (const char* name : {"src", "hard", "soft"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenDestination((dir / name).c_str(), src), -1);
  }
  CloseSource(src);
  // Catches an open that truncates first and compares the files afterwards: it would return -1
  // too, but leave the source empty.
  EXPECT_EQ(test::ReadFile(dir / "src"), "precious");
}

TEST(FilesTest, DirectoryIsNoDestination) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "x");
  int src = OpenSource((dir / "src").c_str());
  ASSERT_GE(src, 0);
  EXPECT_EQ(OpenDestination(dir.path().c_str(), src), -1);
  CloseSource(src);
}

}  // namespace
}  // namespace platform
