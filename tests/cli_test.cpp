// The program from the outside: its options, exit codes and output files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::TempDir;

// Takes args by value because the program's path is inserted in front of them.
RunResult Zunk(std::vector<std::string> args, const fs::path& cwd = {}) {
  args.insert(args.begin(), ZUNK_PROGRAM);
  testing_support::RunOptions options;
  options.cwd = cwd;
  return RunProgram(args, options);
}

size_t CountLines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// Each says what is wrong in one line, the option first, and where to look.
TEST(CommandLine, UsageErrorsSayOneLineAndExit2) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The limit is 2^32 - 1, so 4294967296 in the cases below is the first number too large.
  const std::string number = " is not a whole number from 0 to 4294967295";
  const std::string form = " is not of the form K:FILE.png";
  const Case cases[] = {
      {{"--no-such-option"}, "The following argument was not expected: --no-such-option"},
      {{"--seed", "abc"}, "--seed: 'abc'" + number},
      {{"--seed", "-1"}, "--seed: '-1'" + number},
      {{"--seed", "4294967296"}, "--seed: '4294967296'" + number},
      {{"--seed", ""}, "--seed: ''" + number},
      {{"--seed", "12x"}, "--seed: '12x'" + number},
      {{"--snapshot", "nope.png"}, "--snapshot: 'nope.png'" + form},
      {{"--snapshot", "12:"}, "--snapshot: '12:'" + form},
      {{"--snapshot", "x:a.png"}, "--snapshot: 'x:a.png'" + form},
      {{"extra"}, "The following argument was not expected: extra"},
      {{"--module", ""}, "--module: the file name is empty"},
      {{"--trace", ""}, "--trace: the file name is empty"},
      {{"--device", "q"}, "--device: 'q' is not a menu letter from a to p"},
      {{"--pace", "host"}, "--headless excludes --pace"},
      {{"--size", "640x480"}, "--size needs --record FILE.mp4"},
  };
  // One directory serves all cases: as each must leave it empty, a file written by any of them
  // shows up at once.
  TempDir dir;
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Goes in front, so args[1] in the failure message is the first argument of the case. It also
    // sets up the conflict that the --pace case expects.
    args.insert(args.begin(), "--headless");
    RunResult r = Zunk(args, dir.path());
    EXPECT_EQ(r.exit_code, 2) << args[1];
    // Compares the whole of the error output, so a second line or a stray warning fails too.
    EXPECT_EQ(r.err, "zunk: " + c.says + " (see 'zunk --help')\n");
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing may start";
  }
  // A bad value does not stand between the user and --help or --version.
  RunResult help = Zunk({"--seed", "x", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--seed"), std::string::npos);
  RunResult version = Zunk({"--device", "z", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("zunk ")) << version.out;
}

TEST(CommandLine, HelpAndVersion) {
  RunResult help = Zunk({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option :
       {"--headless", "--seed", "--trace", "--snapshot", "--fullscreen", "--module"}) {
    // The line break and two blanks make sure the option starts a line of its own; a mention
    // inside a description does not count.
    EXPECT_NE(help.out.find("\n  " + std::string(option)), std::string::npos) << option;
  }
  // Each option on a line of its own, its description indented below it and
  // wrapped for a terminal; exclusions in words, not CLI11's tags.
  std::istringstream lines(help.out.substr(help.out.find("Options:\n") + 9));
  // The option list ends at the first empty line, so text after it is not held to these rules.
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    EXPECT_LE(line.size(), 79u) << line;
    bool option = line.starts_with("  -");
    // Exactly six blanks. Reading line[6] is valid even for a line of six characters, where
    // std::string yields the terminating null.
    bool description = line.starts_with("      ") && line[6] != ' ';
    EXPECT_TRUE(option || description) << line;
    if (option) {
      // Searching from 2 skips the indent; two blanks further on would be the gap before a
      // description in a second column.
      EXPECT_EQ(line.find("  ", 2), std::string::npos) << "a description beside " << line;
    }
  }
  EXPECT_EQ(help.out.find("Excludes"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("The music is the first of"), std::string::npos) << help.out;
  RunResult version = Zunk({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // With position 0, rfind can match only at the very start, so this tests a prefix.
  EXPECT_EQ(version.out.rfind("zunk ", 0), 0u);
}

TEST(CommandLine, UnwritableOutputsAreReportedBeforeTheShowStarts) {
  TempDir dir;
  // Gives the second case a path that exists but cannot be opened as a file. It is also the single
  // entry counted at the end.
  fs::create_directory(dir.path() / "a-directory");
  const std::vector<std::vector<std::string>> cases = {
      {"--trace", "no/such/folder/t.txt"},
      {"--trace", "a-directory"},
      {"--snapshot", "5:no/such/folder/s.png"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--seed", "1"};
    args.insert(args.end(), c.begin(), c.end());
    RunResult r = Zunk(args, dir.path());
    // 1 rather than the 2 of usage errors: these options are well formed, and it is the file that
    // cannot be written.
    EXPECT_EQ(r.exit_code, 1) << c[1];
    EXPECT_EQ(CountLines(r.err), 1u) << r.err;
  }
  // Nothing half-written is left behind.
  size_t entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  EXPECT_EQ(entries, 1u);
}

TEST(CommandLine, HeadlessShowWritesItsTraceAndSnapshots) {
  TempDir dir;
  RunResult r = Zunk({"--headless", "--seed", "7", "--trace", "show.trace", "--snapshot",
                      "100:a.png", "--snapshot", "5000:b.png"},
                     dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream trace(dir.path() / "show.trace");
  std::string line;
  uint64_t k = 0;
  while (std::getline(trace, line)) {
    if (line.starts_with("#")) continue;
    std::istringstream fields(line);
    uint64_t kk, t;
    std::string fb, dac;
    fields >> kk >> t >> fb >> dac;
    // Numbers must run from 0 without gaps. ASSERT stops at the first bad line, where EXPECT could
    // report thousands.
    ASSERT_EQ(kk, k);
    // The first retrace is at 329,600 and each next one 359,200 later, so k = 2 gives 1,048,000.
    // These are 412 x 800 and 449 x 800, in step with the retrace line and frame length described
    // in machine/vga.cpp.
    ASSERT_EQ(t, 329600 + 359200 * k);
    ASSERT_EQ(fb.size(), 8u);
    ASSERT_EQ(dac.size(), 8u);
    ++k;
  }
  // Lines count from 0, so more than 5,000 of them means that number 5000, which the second
  // snapshot asks for, is among them.
  EXPECT_GT(k, 5000u);
  for (const char* png : {"a.png", "b.png"}) {
    std::ifstream f(dir.path() / png, std::ios::binary);
    char magic[8] = {};
    f.read(magic, 8);
    // A PNG file begins with byte 89h and then "PNG", hence the + 1. If the file is missing, the
    // buffer stays zero and the comparison fails.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << png;
  }
}

TEST(CommandLine, SnapshotOfARetraceTheShowNeverReachesFails) {
  TempDir dir;
  RunResult r = Zunk({"--headless", "--seed", "1", "--snapshot", "999999:late.png"}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  // The message must name the retrace asked for, so that with several snapshots the user can tell
  // which one was missed.
  EXPECT_NE(r.err.find("999999"), std::string::npos);
  // The failed snapshot must not leave an empty or partial late.png behind.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
