// Tests of the wordsquash command line: console lines, exit statuses and the
// files left behind, per behaviour: flaws, sources that cannot be read twice
// and sources that change between the passes included.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli_run.h"
#include "test_util.h"
#include "wordsquash_example.h"

namespace {

using test::worked_example::kDestination;
using test::worked_example::kReport;
using test::worked_example::kSource;

// A code byte on line 2, and a joiner that takes the closing quote on line 3.
const char kFlawedSource[] =
    "start:  dc.b \"the cave is dark\",0\n"
    "hall:   dc.b \"Type `look' in the dark cave\",0\n"
    "grade:  dc.b \"Grade B+\", len, \"the end\",0\n";

const char kFlawedReport[] =
    "3 labels found.\n9 different words found.\n14 words total.\n1. THE (2 times)\n"
    "2. CAVE (2 times)\n3. DARK (2 times)\n3 sorted words.\n";

const char kFlaws[] =
    "Inputfile line 2: byte 96 in a string reads as a word code\n"
    "Inputfile line 3: string still open at the line end\n";

// What the rules make of it, flaws and all.
const char kFlawedDestination[] =
    "start:  dc.b \"\",96,\" \",97,\" IS \",98,\"\",0\n"
    "hall:   dc.b \"TYPE `LOOK' IN \",96,\" \",98,\" \",97,\"\",0\n"
    "grade:  dc.b \"GRADE B\", LEN, \"the end\",0\n\n"
    "mostusedword0: dc.b \"THE\"\nmostusedword1: dc.b \"CAVE\"\nmostusedword2: dc.b \"DARK\"\n\n"
    "wordlengthtbl: dc.b 3\n               dc.b 4\n               dc.b 4\n\n";

class WordsquashCliTest : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "src", kSource);
    test::WriteFile(dir_ / "flawed", kFlawedSource);
  }
  test::RunResult Run(const std::vector<std::string>& args,
                      const std::string& program = WORDSQUASH) {
    return test::RunQuiet(program, args);
  }
  test::TempDir dir_;
};

TEST_F(WordsquashCliTest, RewritesTheSource) {
  test::WriteFile(dir_ / "dest", std::string(5000, 'x'));  // longer than the output: cut to it
  for (auto args : {std::vector<std::string>{dir_ / "src", dir_ / "dest"},
                    std::vector<std::string>{dir_ / "src", dir_ / "dest", "ignored"}}) {
    SCOPED_TRACE(args.size());
    test::RunResult r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kReport);
    EXPECT_EQ(test::ReadFile(dir_ / "dest"), kDestination);
  }
}

TEST_F(WordsquashCliTest, ListsFlawsAfterTheReport) {
  test::RunResult r = Run({dir_ / "flawed", dir_ / "dest"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, std::string(kFlawedReport) + kFlaws);
  EXPECT_EQ(test::ReadFile(dir_ / "dest"), kFlawedDestination);
}

TEST_F(WordsquashCliTest, Usage) {
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{dir_ / "src"}}) {
    SCOPED_TRACE(args.size());
    test::RunResult r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Usage: wordsquash <src> <dest>\n");
  }
}

// The sources and destinations that do not open, and a destination that is
// the source, are in open_errors_cli_test.cc, with the other programs'.
TEST_F(WordsquashCliTest, ReadAndWriteErrors) {
  const std::string report = kReport;
  static const struct {
    const char* name;
    std::string source;
    std::string destination;
    std::string out;
  } kCases[] = {
      // Its first read fails with EIO.
      {"unreadable source", "/proc/self/mem", dir_ / "dest", "Inputfile read error\n"},
      {"full disk", dir_ / "src", "/dev/full", report + "outputfile write error\n"},
      {"full disk, flaws not listed", dir_ / "flawed", "/dev/full",
       kFlawedReport + std::string("outputfile write error\n")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Windows has neither the unreadable file nor the full device of Linux
    // (wine has both, through its drive of the Unix root).
    bool missing = false;
    for (const char* device : {"/proc/self/mem", "/dev/full"}) {
      if ((c.source == device || c.destination == device) && !test::CanOpen(device)) missing = true;
    }
    if (missing) continue;
    test::RunResult r = Run({c.source, c.destination});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(test::Exists(dir_ / "dest"));
    EXPECT_EQ(test::ReadFile(dir_ / "src"), kSource);
  }
}

// A pipe with a name cannot be read twice: it is refused at once, before
// anything is printed, whether or not anything writes to it.
TEST_F(WordsquashCliTest, RefusesANamedPipeAsSource) {
  test::NamedPipe pipe;
  ASSERT_FALSE(pipe.path().empty());
  test::RunResult r = Run({pipe.path(), dir_ / "dest"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "Inputfile open error\n");
  EXPECT_FALSE(test::Exists(dir_ / "dest"));
}

// The cases below need a POSIX shell, FIFOs, and control over the program's
// output pipe; Windows has the named-pipe case above.
#if !defined(_WIN32)

// A source that is no regular file cannot be read twice: it is refused before
// anything is printed, and a FIFO is not waited on.
TEST_F(WordsquashCliTest, RefusesSourcesThatCannotBeReadTwice) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const std::string program = WORDSQUASH;
  const std::string src = dir_ / "src";
  const std::string dest = dir_ / "dest";
  static const struct {
    const char* name;
    std::string script;
  } kCases[] = {
      {"pipe on standard input", "cat " + src + " | " + program + " /dev/stdin " + dest},
      {"process substitution", program + " <(cat " + src + ") " + dest},
      // Killed after 10 s if the open waits for a writer: status 137.
      {"FIFO without a writer",
       "timeout -s KILL 10 " + program + " " + (dir_ / "fifo") + " " + dest},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RunResult r = Run({"-c", c.script}, "/bin/bash");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "Inputfile open error\n");
    EXPECT_FALSE(test::Exists(dest));
  }
}

TEST_F(WordsquashCliTest, StandardInputFromAFileIsARegularSource) {
  test::RunResult r = Run(
      {"-c", std::string(WORDSQUASH) + " /dev/stdin " + (dir_ / "dest") + " < " + (dir_ / "src")},
      "/bin/bash");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReport);
  EXPECT_EQ(test::ReadFile(dir_ / "dest"), kDestination);
}

// Runs wordsquash on `args` with its standard output in a pipe that holds
// less than the report: the program then waits in the middle of printing it,
// after the first pass and before it opens the source again, until `between`
// has run and the output is read.
test::RunResult RunChangingTheSourceBetweenThePasses(const std::vector<std::string>& args,
                                                     const std::function<void()>& between) {
  test::Child child(WORDSQUASH, args, {.out_pipe_size = 4096});
  EXPECT_TRUE(child.started());
  if (!child.started()) return {};
  EXPECT_TRUE(child.WaitForOutput(std::chrono::seconds(10)));
  between();
  test::RunResult result = child.Wait();
  EXPECT_EQ(result.err, "");
  return result;
}

// Every word twice, 31 characters long: a report of 160 long ranking lines.
std::string LongReportSource() {
  std::string source;
  for (int n = 0; n < 160; ++n) {
    char word[32];
    std::snprintf(word, sizeof word, "%s%c%c", std::string(29, 'w').c_str(), 'a' + n / 26,
                  'a' + n % 26);
    source += "l: dc.b \"" + std::string(word) + " " + word + "\",0\n";
  }
  return source;
}

TEST_F(WordsquashCliTest, SourceChangedBetweenThePassesMakesNoDestination) {
  const std::string src = dir_ / "long";
  // The source's modification time at the count, which an edit may put back
  // as `touch -r` does; the change time it cannot.
  static const struct timespec kModified[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  static const struct {
    const char* name;
    std::function<void(const std::string&)> change;
  } kCases[] = {
      {"rewritten with another size",
       [](const std::string& path) { test::WriteFile(path, "l: dc.b \"short\",0\n"); }},
      {"same size, new modification time",
       [](const std::string& path) {
         struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
       }},
      {"same size, modification time put back",
       [](const std::string& path) {
         std::string text = test::ReadFile(path);
         text[text.find('w')] = 'v';
         test::WriteFile(path, text);
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), kModified, 0), 0);
       }},
      {"replaced by a copy",
       [](const std::string& path) {
         test::WriteFile(path + ".copy", test::ReadFile(path));
         std::rename((path + ".copy").c_str(), path.c_str());
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(src, LongReportSource());
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), kModified, 0), 0);
    test::RunResult counted = Run({src, dir_ / "dest"});
    ASSERT_EQ(counted.status, 0);
    ASSERT_GT(counted.out.size(), 4096u);
    unlink((dir_ / "dest").c_str());
    test::RunResult r =
        RunChangingTheSourceBetweenThePasses({src, dir_ / "dest"}, [&] { c.change(src); });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, counted.out + "Inputfile read error\n");
    EXPECT_FALSE(test::Exists(dir_ / "dest"));
  }
}

// The destination is a FIFO that the test reads only once the source has
// grown: the rewrite is then stopped on its first full output buffer, far from
// the end of the source, and reads more bytes than the count did.
TEST_F(WordsquashCliTest, SourceChangedDuringTheRewriteIsAReadError) {
  std::string source;
  while (source.size() < 2 * 1024 * 1024) source += kSource;
  test::WriteFile(dir_ / "big", source);
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  test::RunResult r;
  std::thread program([&] { r = test::Run(WORDSQUASH, {dir_ / "big", fifo}); });
  pollfd ready = {reader, POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 10000), 1);
  EXPECT_TRUE(ready.revents & POLLIN);
  FILE* grow = std::fopen((dir_ / "big").c_str(), "a");
  ASSERT_NE(grow, nullptr);
  std::fputs("more:   dc.b \"the end\",0\n", grow);
  std::fclose(grow);
  fcntl(reader, F_SETFL, 0);
  char chunk[65536];
  while (read(reader, chunk, sizeof chunk) > 0) {
  }
  program.join();
  close(reader);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.substr(r.out.find("sorted words.\n") + 14), "Inputfile read error\n");
  EXPECT_EQ(r.err, "");
}

#endif  // !defined(_WIN32)

}  // namespace
