#include "files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "destination.h"
#include "test_util.h"

namespace sys {
namespace {

File Source(const std::string& path) { return OpenSource(test::NativePath(path).c_str()); }
File Destination(const std::string& path, File source) {
  return OpenDestination(test::NativePath(path).c_str(), source);
}

// Every byte value, with the line ends and the 1A byte that a text mode
// would translate or stop at, and more bytes after them.
std::string AllBytes() {
  std::string bytes = "\r\n\n\r\x1a\x1a tail\n";
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes + bytes;
}

TEST(FilesTest, DirectoryIsNoSource) {
  test::TempDir dir;
  EXPECT_FALSE(Source(dir.path()).is_open());
  EXPECT_FALSE(Source(dir / "missing").is_open());
}

File RegularSource(const std::string& path, FileIdentity* identity) {
  return OpenRegularSource(test::NativePath(path).c_str(), identity);
}

TEST(FilesTest, OnlyRegularFilesAreRegularSources) {
  test::TempDir dir;
  // Nothing writes to the pipe: the open must not wait for a writer.
  test::NamedPipe pipe;
  ASSERT_FALSE(pipe.path().empty());
  for (const std::string& path :
       {dir.path(), dir / "missing", std::string(test::kNullDevice), pipe.path()}) {
    SCOPED_TRACE(path);
    FileIdentity identity;
    EXPECT_FALSE(RegularSource(path, &identity).is_open());
  }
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
         auto path = test::FsPath(p);
         std::filesystem::last_write_time(
             path, std::filesystem::last_write_time(path) - std::chrono::hours(30));
       },
       false},
      {"replaced by a copy",
       [](const std::string& p) {
         test::WriteFile(p + ".new", "data");
         std::filesystem::rename(test::FsPath(p + ".new"), test::FsPath(p));
       },
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::WriteFile(dir / "src", "data");
    FileIdentity first;
    File file = RegularSource(dir / "src", &first);
    ASSERT_TRUE(file.is_open());
    CloseFile(file);
    EXPECT_EQ(first.size, 4);
    c.change(dir / "src");
    FileIdentity second;
    file = RegularSource(dir / "src", &second);
    ASSERT_TRUE(file.is_open());
#if !defined(_WIN32)
    // The descriptor reads as usual: the open did not leave it non-blocking.
    EXPECT_EQ(fcntl(static_cast<int>(file.id), F_GETFL) & O_NONBLOCK, 0);
#endif
    CloseFile(file);
    EXPECT_EQ(first == second, c.same);
  }
}

#if !defined(_WIN32)
// Offsets, sizes and times that a 32-bit POSIX system holds only with
// large-file and 64-bit time support: a sparse file of 4 GiB and a few bytes,
// changed in 2040. (Windows' calls take 64-bit sizes on every processor.)
TEST(FilesTest, FilesPastFourGiBAndTimesPast2038) {
  constexpr off_t kFourGiB = off_t{1} << 32;
  constexpr time_t k2040 = time_t{2208988800};
  test::TempDir dir;
  const std::string big = dir / "big";
  int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "tail!", 5, kFourGiB), 5);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {k2040, 123}};
  ASSERT_EQ(futimens(fd, times), 0);
  close(fd);

  FileIdentity identity;
  File source = RegularSource(big, &identity);
  ASSERT_TRUE(source.is_open());
  EXPECT_EQ(identity.size, int64_t{kFourGiB} + 5);
  EXPECT_EQ(identity.modified_ns, int64_t{k2040} * 1000000000 + 123);
  // The bytes past 4 GiB read as they were written (the file is not read up
  // to them: its 4 GiB of zeros would take seconds).
  ASSERT_EQ(lseek(static_cast<int>(source.id), kFourGiB, SEEK_SET), kFourGiB);
  uint8_t tail[8];
  size_t got = 0;
  ASSERT_EQ(ReadSome(source, tail, sizeof tail, &got), streams::ReadStatus::kOk);
  EXPECT_EQ(std::string(tail, tail + got), "tail!");

  // A destination written past 4 GiB keeps every byte at its close.
  File destination = Destination(dir / "dest", source);
  ASSERT_TRUE(destination.is_open());
  ASSERT_EQ(lseek(static_cast<int>(destination.id), kFourGiB, SEEK_SET), kFourGiB);
  ASSERT_TRUE(WriteAll(destination, reinterpret_cast<const uint8_t*>("tail!"), 5));
  EXPECT_TRUE(CloseDestination(destination));
  CloseFile(source);
  struct stat st;
  ASSERT_EQ(stat((dir / "dest").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, kFourGiB + 5);
  File plain = Source(big);
  EXPECT_TRUE(plain.is_open());
  if (plain.is_open()) CloseFile(plain);
}
#endif

// A destination is emptied when it is opened, before a byte is written, so
// that a run that dies leaves nothing of an older file; it counts as modified
// even when its length stays.
TEST(FilesTest, DestinationIsEmptiedWhenItIsOpened) {
  static const struct {
    const char* name;
    const char* before;  // nullptr: no file
    const char* written;
  } kCases[] = {
      {"new file", nullptr, "new"},
      {"new and empty", nullptr, ""},
      {"longer file", "previous content", "new"},
      {"shorter file", "ab", "new content"},
      {"nothing written", "previous content", ""},
      {"empty over empty", "", ""},
      {"same length", "abc", "xyz"},
  };
  test::TempDir dir;
  test::WriteFile(dir / "src", "data");
  File src = Source(dir / "src");
  ASSERT_TRUE(src.is_open());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "dst";
    std::filesystem::remove(test::FsPath(path));
    auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(30);
    if (c.before != nullptr) {
      test::WriteFile(path, c.before);
      std::filesystem::last_write_time(test::FsPath(path), long_ago);
    }
    DestinationSink sink(Destination(path, src));
    EXPECT_EQ(test::ReadFile(path), "");
    EXPECT_TRUE(sink.Write(reinterpret_cast<const uint8_t*>(c.written), std::strlen(c.written)));
    EXPECT_TRUE(sink.Close());
    EXPECT_EQ(test::ReadFile(path), c.written);
#if !defined(_WIN32)
    EXPECT_GT(std::filesystem::last_write_time(test::FsPath(path)), long_ago);
#endif
  }
  CloseFile(src);
}

TEST(FilesTest, RefusesTheSourceUnderAnyName) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "precious");
  std::vector<std::string> names = {"src"};
  ASSERT_TRUE(test::HardLink(dir / "src", dir / "hard"));
  names.push_back("hard");
  if (test::SymLink(dir / "src", dir / "soft")) {
    names.push_back("soft");
  } else {
    EXPECT_TRUE(test::kWindows) << "no symbolic link";
  }
  // Where names are the same in either case, as on Windows.
  if (test::Exists(dir / "SRC")) names.push_back("SRC");
  File src = Source(dir / "src");
  ASSERT_TRUE(src.is_open());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Destination(dir / name, src).is_open());
  }
  CloseFile(src);
  EXPECT_EQ(test::ReadFile(dir / "src"), "precious");
}

// An opened destination is watched, before it is emptied, so that a failure
// or a signal removes it; one that is refused is not, and stays.
TEST(FilesTest, OpenedDestinationIsWatched) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "precious");
  test::WriteFile(dir / "dst", "older");
  ASSERT_TRUE(test::HardLink(dir / "src", dir / "hard"));
  File src = Source(dir / "src");
  ASSERT_TRUE(src.is_open());
  KeepDestination();
  EXPECT_FALSE(Destination(dir / "hard", src).is_open());
  RemoveDestination();
  EXPECT_EQ(test::ReadFile(dir / "src"), "precious");

  DestinationSink sink(Destination(dir / "dst", src));
  RemoveDestination();
  EXPECT_TRUE(sink.Close());
  EXPECT_FALSE(test::Exists(dir / "dst"));
  CloseFile(src);
}

TEST(FilesTest, DirectoryIsNoDestination) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "x");
  File src = Source(dir / "src");
  ASSERT_TRUE(src.is_open());
  EXPECT_FALSE(Destination(dir.path(), src).is_open());
  CloseFile(src);
}

TEST(FilesTest, NullDeviceTakesTheOutput) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "x");
  File src = Source(dir / "src");
  ASSERT_TRUE(src.is_open());
  File dst = Destination(test::kNullDevice, src);
  ASSERT_TRUE(dst.is_open());
  const std::string bytes = AllBytes();
  EXPECT_TRUE(WriteAll(dst, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(CloseDestination(dst));
  CloseFile(src);
}

// Reading the whole of a source through its buffer.
std::string ReadAll(File file, streams::ReadStatus* last) {
  static streams::IoBuffer buffer;
  FileSource source(file, &buffer);
  std::string bytes;
  const uint8_t* data = nullptr;
  size_t size = 0;
  while ((*last = source.Next(&data, &size)) == streams::ReadStatus::kOk) {
    bytes.append(reinterpret_cast<const char*>(data), size);
  }
  return bytes;
}

TEST(FilesTest, BytesPassUnchanged) {
  test::TempDir dir;
  const std::string bytes = AllBytes();
  test::WriteFile(dir / "src", "x");
  File src = Source(dir / "src");
  ASSERT_TRUE(src.is_open());
  DestinationSink sink(Destination(dir / "copy", src));
  CloseFile(src);
  EXPECT_TRUE(sink.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(sink.Close());
  EXPECT_EQ(test::FirstDifference(test::ReadFile(dir / "copy"), bytes), -1);

  streams::ReadStatus last = streams::ReadStatus::kOk;
  File copy = Source(dir / "copy");
  ASSERT_TRUE(copy.is_open());
  EXPECT_EQ(test::FirstDifference(ReadAll(copy, &last), bytes), -1);
  EXPECT_EQ(last, streams::ReadStatus::kEnd);
  CloseFile(copy);
}

// A pipe whose writer has gone has ended: that is no read error.
TEST(FilesTest, PipeEndsLikeAFile) {
  test::NamedPipe pipe;
  ASSERT_FALSE(pipe.path().empty());
  const std::string bytes = AllBytes();
  std::thread writer([&] {
    if (!pipe.Connect()) return;
    pipe.Write(bytes.data(), bytes.size());
    pipe.Close();
  });
  File src = Source(pipe.path());
  streams::ReadStatus last = streams::ReadStatus::kOk;
  std::string got = src.is_open() ? ReadAll(src, &last) : "";
  writer.join();
  ASSERT_TRUE(src.is_open());
  EXPECT_EQ(test::FirstDifference(got, bytes), -1);
  EXPECT_EQ(last, streams::ReadStatus::kEnd);
  CloseFile(src);
}

}  // namespace
}  // namespace sys
