// Ending the program from outside, as a user at a terminal does: Ctrl-C,
// SIGTERM or a closed terminal (SIGHUP), at the device menu, during the show
// and during an export. Afterwards the terminal's settings are exactly what they were, no
// output file is left, whole or half-written, and the exit status names the
// signal. A signal the program was started with ignored stays ignored.
//
// The menu comes up only on the real clock, in the window's runs: SDL's dummy
// video and sound drivers stand in for a display and a sound card.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

#include "program_runner.h"
#include "pty_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtyLaunch;
using testing_support::PtyProgram;
using testing_support::SameSettings;
using testing_support::TempDir;

constexpr const char* kPrompt = "Select an output device : ";

struct Ending {
  std::string name;
  std::function<void(PtyProgram&)> deliver;
  int exit_code;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

const std::vector<Ending> kEndings = {
    {"CtrlC", [](PtyProgram& p) { p.Type("\x03"); }, 130},
    {"Sigterm", [](PtyProgram& p) { p.Signal(SIGTERM); }, 143},
    {"Sighup", [](PtyProgram& p) { p.Signal(SIGHUP); }, 129},
};

std::string Name(const testing::TestParamInfo<Ending>& info) {
  return info.param.name;
}

// A folder with our module, and the run's outputs asked to go there: a
// snapshot of a retrace the interrupted show never reaches.
class Interrupted : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(ZUNK_SOURCE_DIR "/assets/zunk.mod", dir.path() / "zunk.mod");
  }
  PtyLaunch Launch(const char* program, std::vector<std::string> options) {
    PtyLaunch launch;
    launch.args = {program, "--seed", "11", "--trace", "/dev/fd/3", "--snapshot", "5000:late.png"};
    launch.args.insert(launch.args.end(), options.begin(), options.end());
    launch.cwd = dir.path();
    launch.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    launch.trace_pipe = true;
    return launch;
  }
  // Nothing but the module: no snapshot, no temporary file.
  void ExpectNothingLeft() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"zunk.mod"});
  }
  TempDir dir;
};

// --- During the headless show ----------------------------------------------

class DuringTheHeadlessShow : public Interrupted, public testing::WithParamInterface<Ending> {};

TEST_P(DuringTheHeadlessShow, EndsAtOnceAndLeavesNothing) {
  PtyProgram zunk(Launch(ZUNK_PROGRAM, {"--headless"}));
  termios before = zunk.Settings();
  // The trace pipe holds the show back: after these lines it has hardly begun.
  ASSERT_EQ(zunk.ReadTrace(100).size(), 100u);
  GetParam().deliver(zunk);
  EXPECT_EQ(zunk.Wait(), GetParam().exit_code) << zunk.shown();
  EXPECT_LT(zunk.trace_lines(), 4000u) << "the show ran on";
  EXPECT_TRUE(SameSettings(zunk.Settings(), before));
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Signals, DuringTheHeadlessShow, testing::ValuesIn(kEndings), Name);

// --- During an export ------------------------------------------------------

class DuringAnExport : public Interrupted,
                       public testing::WithParamInterface<std::tuple<Ending, std::string>> {};

TEST_P(DuringAnExport, LeavesNoHalfWrittenRecording) {
  const auto& [ending, file] = GetParam();
  PtyProgram zunk(Launch(ZUNK_PROGRAM, {"--headless", "--record", file}));
  termios before = zunk.Settings();
  ASSERT_EQ(zunk.ReadTrace(100).size(), 100u) << zunk.shown();
  ending.deliver(zunk);
  EXPECT_EQ(zunk.Wait(), ending.exit_code) << zunk.shown();
  EXPECT_LT(zunk.trace_lines(), 4000u) << "the export ran on";
  // The progress bar wiped: the shell's prompt comes on a clean line.
  EXPECT_TRUE(zunk.shown().empty() || zunk.shown().ends_with("\r\033[K")) << zunk.shown();
  EXPECT_TRUE(SameSettings(zunk.Settings(), before));
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Signals, DuringAnExport,
                         testing::Combine(testing::ValuesIn(kEndings),
                                          testing::Values("show.mkv", "show.mp4", "music.wav")),
                         [](const auto& info) {
                           std::string file = std::get<1>(info.param);
                           return std::get<0>(info.param).name + "_" +
                                  file.substr(file.find('.') + 1);
                         });

TEST_F(Interrupted, ASigintIgnoredAtTheStartStaysIgnored) {
  PtyLaunch launch = Launch(ZUNK_PROGRAM, {"--headless"});
  launch.ignored_signals = {SIGINT};
  PtyProgram zunk(launch);
  ASSERT_EQ(zunk.ReadTrace(100).size(), 100u);
  zunk.Type("\x03");
  EXPECT_EQ(zunk.Wait(), 0) << zunk.shown();
  EXPECT_TRUE(fs::exists(dir.path() / "late.png"));
}

// --- At the device menu, and on into the show on the real clock -----------

class AtTheMenu : public Interrupted, public testing::WithParamInterface<Ending> {};

TEST_P(AtTheMenu, EndsTheWaitWithTheTerminalAsItWas) {
  PtyProgram zunk(Launch(ZUNK_PROGRAM, {}));
  termios before = zunk.Settings();
  ASSERT_TRUE(zunk.WaitForShown(kPrompt)) << zunk.shown();
  ASSERT_TRUE(zunk.WaitForRawMode());
  GetParam().deliver(zunk);
  EXPECT_EQ(zunk.Wait(), GetParam().exit_code) << zunk.shown();
  EXPECT_TRUE(zunk.shown().ends_with(std::string(kPrompt) + "\r\n")) << zunk.shown();
  EXPECT_EQ(zunk.trace_lines(), 0u) << "the show never started";
  EXPECT_TRUE(SameSettings(zunk.Settings(), before));
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Signals, AtTheMenu, testing::ValuesIn(kEndings), Name);

// How the menu is answered, and whether the show then plays.
struct Answer {
  std::string name;
  std::string keys;
  bool stdin_from_null;
  bool plays;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << a.name;
}

class AfterTheMenu : public Interrupted, public testing::WithParamInterface<Answer> {};

TEST_P(AfterTheMenu, ASignalDuringTheRealTimeShowEndsIt) {
  PtyLaunch launch = Launch(ZUNK_PROGRAM, {});
  launch.stdin_from_null = GetParam().stdin_from_null;
  PtyProgram zunk(launch);
  termios before = zunk.Settings();
  ASSERT_TRUE(zunk.WaitForShown(kPrompt)) << zunk.shown();
  if (!GetParam().keys.empty()) {
    ASSERT_TRUE(zunk.WaitForRawMode());
    zunk.Type(GetParam().keys);
  }
  // Starting the sound takes the real clock past a retrace or two.
  auto lines = zunk.ReadTrace(5);
  ASSERT_EQ(lines.size(), 5u) << "the show did not start: " << zunk.shown();
  bool started = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("# ") && line.ends_with(" music start zunk.mod");
  });
  EXPECT_EQ(started, GetParam().plays);
  if (!GetParam().plays) {
    EXPECT_NE(zunk.shown().find("End of input: No sound"), std::string::npos) << zunk.shown();
  }
  EXPECT_FALSE((zunk.Settings().c_lflag & ICANON) == 0) << "raw mode left on during the show";
  zunk.Type("\x03");
  EXPECT_EQ(zunk.Wait(), 130) << zunk.shown();
  EXPECT_LT(zunk.trace_lines(), 4000u);
  EXPECT_TRUE(SameSettings(zunk.Settings(), before));
  ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AfterTheMenu,
    testing::Values(Answer{"DefaultOutput", "a", false, true},
                    Answer{"CtrlDIsNoSound", "\x04", false, false},
                    Answer{"StandardInputNoTerminalAtItsEnd", "", true, false}),
    [](const testing::TestParamInfo<Answer>& info) { return info.param.name; });

}  // namespace
