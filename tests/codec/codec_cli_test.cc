// The two programs as a user runs them: console lines, exit statuses and
// what happens to the files.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "codec_util.h"
#include "test_util.h"

namespace codec {
namespace {

struct Program {
  const char* path;
  const char* usage;
};
const Program kPrograms[] = {
    {SQUASHIMG, "Usage: squashimg <src> <dest>\n"},
    {UNSQUASHIMG, "Usage: unsquashimg <src> <dest>\n"},
};

using test::RunQuiet;

TEST(CodecCliTest, FewerThanTwoArgumentsPrintUsage) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "abc");
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.path);
    for (const auto& args : {std::vector<std::string>{}, {dir / "src"}}) {
      test::RunResult r = RunQuiet(p.path, args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, p.usage);
    }
  }
}

// The sources and destinations that do not open, and a destination that is
// the source, are in open_errors_cli_test.cc, with the other programs'.

// Linux has a file whose reads fail and a device that is always full; so has
// wine, through its drive of the Unix root; Windows itself has neither.
TEST(CodecCliTest, ReadAndWriteErrorsAreReported) {
  if (!test::CanOpen("/proc/self/mem") || !test::CanOpen("/dev/full")) {
    GTEST_SKIP() << "no /proc/self/mem or /dev/full";
  }
  test::TempDir dir;
  test::WriteFile(dir / "src", test::RandomBytes(100000, 4, 3));
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.path);
    // The first read of this file fails, though opening it works.
    test::RunResult r = RunQuiet(p.path, {"/proc/self/mem", dir / "out"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "Inputfile read error\n");
    EXPECT_FALSE(test::Exists(dir / "out"));  // it was opened, and is removed
    // A full disk.
    r = RunQuiet(p.path, {dir / "src", "/dev/full"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "outputfile write error\n");
  }
}

TEST(CodecCliTest, PacksAndRestoresFiles) {
  test::TempDir dir;
  for (size_t size : {size_t{0}, size_t{1}, size_t{300}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    const std::string data = test::RandomBytes(size, 3, static_cast<unsigned>(size));
    test::WriteFile(dir / "src", data);
    // An existing, longer destination is cut to the new length.
    test::WriteFile(dir / "packed", std::string(3 << 20, 'x'));
    test::WriteFile(dir / "restored", std::string(3 << 20, 'x'));
    test::RunResult r = RunQuiet(SQUASHIMG, {dir / "src", dir / "packed", "ignored"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_LE(test::ReadFile(dir / "packed").size(), codec::MaxPackedSize(size));
    r = RunQuiet(UNSQUASHIMG, {dir / "packed", dir / "restored", "ignored"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::FirstDifference(test::ReadFile(dir / "restored"), data), -1);
  }
}

TEST(CodecCliTest, TruncatedStreamIsCompletedAndReported) {
  test::TempDir dir;
  test::WriteFile(dir / "cut", codec::H("00 41 83"));
  test::RunResult r = RunQuiet(UNSQUASHIMG, {dir / "cut", dir / "out"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "Inputfile truncated\n");
  EXPECT_EQ(test::ReadFile(dir / "out"), codec::H("41 FF FF FF FF"));
}

// On Windows: a new destination is not read-only.
TEST(CodecCliTest, NewDestinationFollowsTheUmask) {
  test::TempDir dir;
  test::WriteFile(dir / "src", "abc");
  ASSERT_EQ(RunQuiet(SQUASHIMG, {dir / "src", dir / "out"}).status, 0);
  EXPECT_EQ(test::FileMode(dir / "out"), 0666u & ~test::CreationMask());
}

TEST(CodecCliTest, NamesOutsideAsciiAndDevices) {
  test::TempDir dir;
  const std::string data = test::RandomBytes(1000, 256, 5);
  // Characters outside every ANSI code page of Windows but the East Asian ones.
  const std::string picture = dir / "\xe7\x94\xbb\xe5\x83\x8f.pic";  // 画像.pic
  const std::string packed = dir / "\xe7\x94\xbb\xe5\x83\x8f.pck";
  test::WriteFile(picture, data);
  EXPECT_EQ(RunQuiet(SQUASHIMG, {picture, packed}).status, 0);
  EXPECT_EQ(RunQuiet(UNSQUASHIMG, {packed, dir / "restored"}).status, 0);
  EXPECT_EQ(test::FirstDifference(test::ReadFile(dir / "restored"), data), -1);
  // The null device takes any output, and is neither refused nor cut.
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.path);
    test::RunResult r = RunQuiet(p.path, {packed, test::kNullDevice});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
  }
}

#if !defined(_WIN32)
// Once a write has failed, the program reads no more of its source: it ends
// at once with the write error and removes its destination, though the
// source never ends, a device or a pipe whose writer stays. The write fails
// for a file size limit or on a full device. Each run is killed after a
// while, should it not end by itself.
TEST(CodecCliTest, FailedWriteEndsTheRunOnAnEndlessSource) {
  test::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A megabyte of noise packs, and depacks, to output longer than the
  // programs buffer before their first write.
  test::WriteFile(dir / "noise", test::RandomBytes(1 << 20, 256, 9));
  const std::vector<std::string> names = test::Names(dir.path());
  const auto kTimeout = std::chrono::seconds(10);
  for (const Program& p : kPrograms) {
    for (bool pipe : {false, true}) {
      for (bool full_device : {false, true}) {
        SCOPED_TRACE(std::string(p.path) + (pipe ? ", a pipe" : ", /dev/zero") +
                     (full_device ? " into /dev/full" : " under a file size limit"));
        if (full_device && !test::CanOpen("/dev/full")) continue;
        test::ChildOptions options;
        options.timeout = kTimeout;
        // The noise, and then a writer that holds the pipe open without
        // writing, until it is killed.
        std::optional<test::Child> producer;
        if (pipe) {
          producer.emplace("/bin/sh",
                           std::vector<std::string>{"-c", "exec >" + fifo + "; cat " +
                                                              (dir / "noise") + "; exec sleep 600"},
                           options);
          ASSERT_TRUE(producer->started());
        }
        if (!full_device) options.file_size_limit = 4096;
        test::Child child(
            p.path, {pipe ? fifo : "/dev/zero", full_device ? "/dev/full" : dir / "out"}, options);
        ASSERT_TRUE(child.started());
        test::RunResult r = child.Wait();
        if (producer) producer->Signal(SIGKILL);
        EXPECT_FALSE(r.timed_out) << "still running after " << kTimeout.count() << " s";
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "outputfile write error\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::Names(dir.path()), names);
      }
    }
  }
}
#endif

}  // namespace
}  // namespace codec
