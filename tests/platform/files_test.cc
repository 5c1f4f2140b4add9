#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_util.h"

namespace platform {
namespace {

TEST(FilesTest, DirectoryIsNoSource) {
  test::TempDir dir;
  EXPECT_EQ(OpenSource(dir.path().c_str()), -1);
  EXPECT_EQ(OpenSource((dir / "missing").c_str()), -1);
}

TEST(FilesTest, DestinationIsCreatedOrTruncated) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "data");
  test::WriteFile(dir / "old", "previous content");
  int src = OpenSource((dir / "src").c_str());
  ASSERT_GE(src, 0);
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
