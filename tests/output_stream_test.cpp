// Outputs that are no plain files: /dev/null, /dev/full, /dev/stdout into a
// pipe that closes early or into a file, and named pipes. They are written
// straight through, never replaced by a file, and none of them can crash or
// hang the program. Nor can a start without any standard streams.
//
// The runs go as the unprivileged user when the tests run as root, so that a
// program that did rename a file over /dev/null could not do it here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr size_t kRetraces = 5400;  // fewer than the show has

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class OutputStream : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto user = testing_support::UnprivilegedUser(&why);
    if (!user) GTEST_SKIP() << "no unprivileged user to run the program as: " << why;
    ASSERT_EQ(chown(dir.path().c_str(), user->uid, user->gid), 0);
    prefix = user->prefix;
    fs::copy_file(ZUNK_SOURCE_DIR "/assets/zunk.mod", dir.path() / "zunk.mod");
    fs::copy_file(ZUNK_PROGRAM, dir.path() / "zunk");
  }

  // `command` through the shell in the test's folder, where "zunk" is the
  // program and "zunk.mod" our module.
  RunResult Shell(const std::string& command) {
    std::vector<std::string> args = prefix;
    for (const char* a : {"/bin/sh", "-c"}) args.emplace_back(a);
    args.push_back(command);
    testing_support::RunOptions options;
    options.cwd = dir.path();
    options.timeout = std::chrono::seconds(60);
    return testing_support::RunProgram(args, options);
  }

  TempDir dir;
  std::vector<std::string> prefix;
};

TEST_F(OutputStream, APipeClosedAfterTheFirstLineEndsTheRunQuietly) {
  RunResult r = Shell(
      "{ ./zunk --headless --seed 9 --trace /dev/stdout; echo \"exit $?\" >&2; }"
      " | head -1");
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, "# 0 music start zunk.mod\n");
  EXPECT_EQ(r.err, "exit 0\n");
}

TEST_F(OutputStream, StandardOutputRedirectedToAFileGetsTheWholeTrace) {
  RunResult r = Shell(
      "./zunk --headless --seed 9 --trace /dev/stdout > t && ./zunk --headless "
      "--seed 9 --trace /dev/stdout >> t");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream in(dir.path() / "t");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GT(Lines(all), 2 * kRetraces);
  EXPECT_EQ(all.substr(0, all.size() / 2), all.substr(all.size() / 2)) << "appended, as >> asks";
}

TEST_F(OutputStream, DevicesAreWrittenNotReplaced) {
  struct Case {
    const char* device;
    int exit_code;
    const char* says;
  } cases[] = {
      {"/dev/null", 0, ""},
      {"/dev/full", 1, "zunk: cannot write /dev/full: No space left on device\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Shell(std::string("./zunk --headless --seed 9 --trace ") + c.device +
                        " --snapshot 10:" + c.device);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.device << r.err;
    EXPECT_EQ(r.err, c.says);
    struct stat info {};
    ASSERT_EQ(stat(c.device, &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << c.device << " is no device any more";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
      << "no temporary file left";
}

TEST_F(OutputStream, ANamedPipeIsWrittenWhenReadAndRefusedAtOnceWhenNot) {
  fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  fs::permissions(fifo, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                            ~fs::perms::others_exec);
  RunResult unread = Shell("./zunk --headless --seed 9 --trace fifo");
  ASSERT_FALSE(unread.timed_out);
  EXPECT_EQ(unread.exit_code, 1);
  EXPECT_EQ(unread.err, "zunk: cannot write fifo: nothing reads from this named pipe\n");

  // Opened for reading before the program starts, as a reader in a shell
  // pipeline would be; read until the writer has come and gone (until one
  // comes, the pipe shows no event at all).
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  auto reader = std::async(std::launch::async, [fd] {
    std::string got;
    for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, 60000) > 0;) {
      char buf[4096];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      if (n == 0) break;  // the writer came and went
    }
    close(fd);
    return got;
  });
  RunResult read = Shell("./zunk --headless --seed 9 --trace fifo");
  EXPECT_EQ(read.exit_code, 0) << read.err;
  EXPECT_GT(Lines(reader.get()), kRetraces);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Started with no standard streams at all, the program's own files must not
// take their numbers: the notice about the missing module goes nowhere, not
// into the trace.
TEST_F(OutputStream, WithoutStandardStreamsTheTraceStaysClean) {
  fs::remove(dir.path() / "zunk.mod");
  RunResult r = Shell("./zunk --headless --seed 9 --trace t <&- >&- 2>&-; echo \"exit $?\"");
  EXPECT_EQ(r.out, "exit 0\n");
  std::ifstream in(dir.path() / "t");
  size_t lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    ASSERT_TRUE(line.starts_with("# ") || line.find("zunk") == std::string::npos) << line;
  }
  EXPECT_GT(lines, kRetraces);
}

}  // namespace
