// The player's show-side logic against a fake backend: the device menu, the
// settings record, the file rules and what reaches the mixer.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "machine/board.h"
#include "mod_builder.h"
#include "music/backend.h"
#include "music/device_menu.h"
#include "music/mod_layout.h"
#include "music/player.h"

namespace {

using music::StartOutcome;
using music::Volumes;
using testing_support::BuildModule;
using testing_support::TestModule;

// Stands in for the real backend on both sides: tests fill `keys`, `outputs`, `files` and
// `outcome` beforehand, and the player's calls leave their traces in the other fields for checking
// afterwards. Nothing here resets itself, so a test that loops over cases must clear what it
// counts per case.
class FakeBackend : public music::Backend {
 public:
  struct Start {
    std::vector<uint8_t> image;
    uint16_t rate;
    uint16_t device;
    bool loop;
    Volumes volumes;
  };

  std::string console;
  std::deque<char> keys;
  // Counts reads made once `keys` has run dry, so a test can tell a single read at the end of
  // input from a loop that keeps asking.
  int reads_after_end = 0;
  std::vector<std::string> outputs;
  std::map<std::string, std::vector<uint8_t>> files;
  // Sums the bytes handed out by all files opened through this backend, not just the last one.
  size_t bytes_read = 0;
  int opens = 0;
  StartOutcome outcome;
  std::vector<Start> starts;
  std::vector<Volumes> volume_calls;
  int stops = 0;
  std::vector<std::string> notices;

  void Write(std::string_view text) override { console += text; }
  // An empty result means end of input. Keys are taken from the front, so whatever is left in
  // `keys` is what the player never asked for.
  std::optional<char> ReadKey() override {
    if (keys.empty()) {
      ++reads_after_end;
      return std::nullopt;
    }
    char key = keys.front();
    keys.pop_front();
    return key;
  }
  std::vector<std::string> OutputNames() override { return outputs; }

  class File : public music::ModuleFile {
   public:
    // Keeps references, not copies: the entry in `files` and the counter must outlive this object,
    // so `files` must not be cleared while a module is open.
    File(const std::vector<uint8_t>& bytes, size_t& counter) : bytes_(bytes), counter_(counter) {}
    size_t Read(std::span<uint8_t> to) override {
      // `at_` never passes the size, so the subtraction cannot wrap. With 10 bytes and `at_` at 8,
      // a request for 4 gives 2, and the next one gives 0, which marks the end.
      size_t n = std::min(to.size(), bytes_.size() - at_);
      std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(at_), n, to.begin());
      at_ += n;
      counter_ += n;
      return n;
    }

   private:
    const std::vector<uint8_t>& bytes_;
    size_t& counter_;
    size_t at_ = 0;
  };

  std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> OpenModule(
      std::string_view name) override {
    // Counted before the lookup, so an attempt to open a missing file shows up too.
    ++opens;
    auto it = files.find(std::string(name));
    if (it == files.end()) return music::FileTrouble{"was not found in the current directory"};
    return std::make_unique<File>(it->second, bytes_read);
  }
  StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device, bool loop,
                     const Volumes& volumes) override {
    // Recorded whatever `outcome` says, so `starts` holds attempts, including those the mixer
    // turned down.
    starts.push_back({std::move(image), rate, device, loop, volumes});
    return outcome;
  }
  void SetVolumes(const Volumes& volumes) override { volume_calls.push_back(volumes); }
  void Stop() override { ++stops; }
  void Notice(std::string_view line) override { notices.emplace_back(line); }
};

class Remarks : public machine::Monitor {
 public:
  std::vector<std::string> lines;
  void Retrace(uint64_t, machine::Tick, const machine::Picture&) override {}
  void Remark(machine::Tick, std::string_view text) override { lines.emplace_back(text); }
};

class Player : public testing::Test {
 protected:
  void SetUp() override {
    machine::Boot({});
    machine::Attach(&remarks);
    music::UseBackend(&fake);
  }
  // The player holds a pointer to `fake`, which dies with the fixture; it is taken back here,
  // before the members are destroyed.
  void TearDown() override { music::UseBackend(nullptr); }

  // PlayerSetup answered with `key`, the demo's rate, then PlayModule.
  void SetUpAndPlay(const std::vector<uint8_t>& module, char key = 'a') {
    fake.files["zunk.mod"] = module;
    fake.keys = {key};
    music::PlayerSetup();
    // Must come after PlayerSetup, which puts the rate back to 10000.
    music::MixRate = 11025;
    music::PlayModule("zunk.mod");
  }

  FakeBackend fake;
  Remarks remarks;
};

// --- The device menu -------------------------------------------------------

TEST_F(Player, MenuIsPrintedInTheTableFormat) {
  // The names probe the padding to 21 columns: two shorter ones, two longer ones, and one of
  // exactly 21 that gets no padding. The tab must come out as a question mark, while the UTF-8
  // umlaut passes unchanged.
  fake.outputs = {"Speakers", "Built-in Audio Analog Stereo", "Büro-Lautsprecher mit Bass",
                  "Exactly twenty-one ch", "tab\there"};
  fake.keys = {'p'};
  music::PlayerSetup();
  EXPECT_EQ(fake.console,
            "a.    Default output       \n"
            "b.    Speakers             \n"
            "c.    Built-in Audio Analog Stereo\n"  // longer: shown whole
            "d.    Büro-Lautsprecher mit Bass\n"
            "e.    Exactly twenty-one ch\n"
            "f.    tab?here             \n"
            "p.    No sound             \n"
            "\n"
            "Select an output device : \n");
}

TEST_F(Player, MenuShowsAtMostFourteenOtherOutputsThenNoSound) {
  for (int i = 0; i < 20; ++i) fake.outputs.push_back("Output " + std::to_string(i));
  std::string menu = music::DeviceMenu(fake.outputs);
  std::vector<std::string> lines;
  // Collects only lines that end in a newline; text after the last one would be dropped.
  for (size_t at = 0, next; (next = menu.find('\n', at)) != std::string::npos; at = next + 1) {
    lines.push_back(menu.substr(at, next - at));
  }
  ASSERT_EQ(lines.size(), 17u);  // a, b..o, p, the empty line
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(lines[i][0], static_cast<char>('a' + i));
  // Letter a is the default output, so the letters run one ahead of the list: o is the 15th line
  // and shows the 14th name, number 13 counted from 0.
  EXPECT_EQ(lines[14], "o.    Output 13            ");
  EXPECT_EQ(lines[15], "p.    No sound             ");
  EXPECT_EQ(music::MenuChoice('o', 20), 14);
  // With 13 outputs the letters stop at n, so o is no choice, although p still is.
  EXPECT_EQ(music::MenuChoice('o', 13), std::nullopt);
}

TEST_F(Player, KeysChooseEchoAndEnd) {
  const std::string end_of_input = "\nEnd of input: No sound\n";
  struct Case {
    size_t outputs;
    std::string keys;
    uint16_t device;
    std::string after_prompt;
  } cases[] = {
      {0, "a", 0, "a\n"},
      {1, "b", 1, "b\n"},
      {1, "xZ\x1b[Ac\nA1b", 1, "b\n"},  // not letters of this menu: ignored
      {2, "p", music::kNoSound, "\n"},  // "No sound" is not echoed
      {0, "", music::kNoSound, end_of_input},
      {1, "qPc", music::kNoSound, end_of_input},
  };
  for (const auto& c : cases) {
    // Cases that run out of keys are recognised by their expected text, and for them no spare key
    // is added.
    bool chooses = c.after_prompt != end_of_input;
    fake.console.clear();
    fake.outputs.assign(c.outputs, "Out");
    fake.keys.assign(c.keys.begin(), c.keys.end());
    if (chooses) fake.keys.push_back('a');  // must stay unread
    music::PlayerSetup();
    EXPECT_EQ(music::Device, c.device) << c.keys;
    size_t prompt = fake.console.find(music::kPrompt);
    ASSERT_NE(prompt, std::string::npos);
    EXPECT_EQ(fake.console.substr(prompt + music::kPrompt.size()), c.after_prompt) << c.keys;
    EXPECT_EQ(fake.keys.size(), chooses ? 1u : 0u) << c.keys;
  }
  // Two of the cases run out of keys and the counter is not cleared between cases, so one read
  // each makes 2.
  EXPECT_EQ(fake.reads_after_end, 2) << "one read at the end of input, never a loop";
}

TEST_F(Player, SetupSetsTheDefaults) {
  // Every setting starts at something other than its default, so the checks below fail if
  // PlayerSetup leaves one alone.
  music::MixRate = 1;
  music::SlideOff = 1;
  music::SongEnd = 0;
  music::PlayStatus = 7;
  music::PlayError = "x";
  fake.keys = {'a'};
  music::PlayerSetup();
  EXPECT_EQ(music::MixRate, 10000);
  EXPECT_EQ(music::SlideOff, 0);
  EXPECT_EQ(music::SongEnd, 4);
  EXPECT_EQ(music::PlayStatus, 0);
  EXPECT_EQ(music::PlayError, "");
  music::MixRate = 11025;
  fake.files["zunk.mod"] = BuildModule({});
  music::PlayModule("zunk.mod");
  ASSERT_EQ(fake.starts.size(), 1u);
  EXPECT_EQ(fake.starts[0].volumes, (Volumes{255, 255, 255, 255}));
  EXPECT_EQ(fake.starts[0].rate, 11025);
  EXPECT_EQ(fake.starts[0].device, 0);
  EXPECT_TRUE(fake.starts[0].loop);
}

// Uses no fixture, so no fake is attached. PlayerSetup then settles on no sound by itself, and the
// missing zunk.mod gives no error because the file does not matter without sound.
TEST(PlayerWithoutBackend, IsSilentAndNeverWaits) {
  machine::Boot({});
  music::UseBackend(nullptr);
  music::PlayerSetup();
  EXPECT_EQ(music::Device, music::kNoSound);
  music::PlayModule("zunk.mod");
  music::SetVolumes(1, 2, 3, 4);
  music::StopModule();
  EXPECT_EQ(music::PlayStatus, 0);
}

// --- The module file -------------------------------------------------------

TEST_F(Player, FileRulesGiveStatusAndError) {
  auto good = BuildModule({});
  auto short_header = std::vector<uint8_t>(good.begin(), good.begin() + 1000);
  // Cuts the last byte of the sample data while the header stays whole, so the header promises one
  // byte more than the file has.
  auto short_samples = std::vector<uint8_t>(good.begin(), good.end() - 1);
  auto trailing = BuildModule({.trailing = 5000});
  auto tagged = BuildModule({.tag = "ABCD"});
  auto xm = testing_support::ReadFile(ZUNK_SOURCE_DIR "/tests/data/mods/xm_named_mod.mod");
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> file;  // nullopt: missing
    uint16_t status;
    const char* error;
  } cases[] = {
      {"a module", good, 0, ""},
      {"missing", std::nullopt, 1, "Not a mod  "},
      {"shorter than a header", short_header, 1, "Not a mod  "},
      {"one byte short", short_samples, 1, "Not a mod  "},
      {"trailing bytes", trailing, 0, ""},
      {"tag ABCD", tagged, 0, ""},
      {"an XM file", xm, 1, "Not a mod  "},
  };
  for (const auto& c : cases) {
    fake.files.clear();
    fake.starts.clear();
    fake.notices.clear();
    if (c.file) fake.files["zunk.mod"] = *c.file;
    fake.keys = {'a'};
    music::PlayerSetup();
    music::PlayModule("zunk.mod");
    EXPECT_EQ(music::PlayStatus, c.status) << c.what;
    EXPECT_EQ(music::PlayError, c.error) << c.what;
    EXPECT_EQ(fake.starts.size(), c.status == 0 ? 1u : 0u) << c.what;
    ASSERT_EQ(fake.notices.size(), c.status == 0 ? 0u : 1u) << c.what;
    if (c.status != 0) {
      EXPECT_TRUE(fake.notices[0].starts_with("zunk.mod ")) << fake.notices[0];
    }
    // Ends what a good case started; with a module still playing, PlayModule would answer with
    // status 2 instead of judging the next file.
    music::StopModule();
  }
}

TEST_F(Player, ReadsOnlyTheBytesTheHeaderAsksFor) {
  auto module = BuildModule({});
  auto padded = module;
  // Three million extra bytes make a player that reads the file to its end stand out in
  // `bytes_read`.
  padded.resize(module.size() + 3'000'000, 0x77);
  SetUpAndPlay(padded);
  EXPECT_EQ(fake.bytes_read, module.size());
  ASSERT_EQ(fake.starts.size(), 1u);
  EXPECT_EQ(fake.starts[0].image.size(), module.size());
}

TEST_F(Player, TheMixerGetsTheNormalizedImage) {
  auto module = BuildModule({.restart = 2, .tag = "8CHN"});
  SetUpAndPlay(module);
  ASSERT_EQ(fake.starts.size(), 1u);
  // The expected image comes from NormalizeModule itself, so this checks that the player passes
  // its result on, not what normalizing does.
  EXPECT_EQ(fake.starts[0].image, music::NormalizeModule(module, /*ignore_volume_slides=*/false));
}

TEST_F(Player, MixerFailuresLeaveTheShowSilent) {
  struct Case {
    StartOutcome::Kind kind;
    uint16_t status;
    const char* error;
  } cases[] = {
      {StartOutcome::Kind::kRefused, 1, "Not a mod  "},
      {StartOutcome::Kind::kOutOfMemory, 4, "Out of memory  "},
      {StartOutcome::Kind::kNoOutput, 0, ""},
  };
  // A lack of output is not the show's error: status stays 0 and the error empty, yet a notice is
  // still given. The other two kinds set both.
  for (const auto& c : cases) {
    fake.notices.clear();
    fake.volume_calls.clear();
    fake.outcome = {c.kind, "library words"};
    SetUpAndPlay(BuildModule({}));
    EXPECT_EQ(music::PlayStatus, c.status);
    EXPECT_EQ(music::PlayError, c.error);
    ASSERT_EQ(fake.notices.size(), 1u);
    EXPECT_NE(fake.notices[0].find("(library words)"), std::string::npos) << fake.notices[0];
    music::SetVolumes(9, 9, 9, 9);
    music::StopModule();
    EXPECT_TRUE(fake.volume_calls.empty()) << "nothing plays";
    // `stops` is not cleared between cases, so this covers all the stops so far.
    EXPECT_EQ(fake.stops, 0);
  }
}

TEST_F(Player, NoSoundNeverLooksAtTheFile) {
  // The module is present and good, so the zero opens come from the choice of p and not from a
  // missing file.
  SetUpAndPlay(BuildModule({}), 'p');
  EXPECT_EQ(fake.opens, 0);
  EXPECT_TRUE(fake.starts.empty());
  EXPECT_EQ(music::PlayStatus, 0);
}

TEST_F(Player, SecondStartIsAlreadyPlaying) {
  SetUpAndPlay(BuildModule({}));
  music::PlayModule("zunk.mod");
  EXPECT_EQ(music::PlayStatus, 2);
  EXPECT_EQ(music::PlayError, "Already playing  ");
  EXPECT_EQ(fake.starts.size(), 1u);
}

TEST_F(Player, SettingsShapeTheStart) {
  fake.files["zunk.mod"] = BuildModule({});
  fake.keys = {'a'};
  music::PlayerSetup();
  // Changed after PlayerSetup, which would overwrite them, and before PlayModule, which reads
  // them: a SongEnd of 0 turns looping off, and a SlideOff of 1 asks NormalizeModule to ignore
  // volume slides. MixRate is left alone, hence the 10000 below.
  music::SongEnd = 0;
  music::SlideOff = 1;
  // Nothing plays yet, but the volumes are kept and go out with the start.
  music::SetVolumes(10, 20, 30, 40);
  music::PlayModule("zunk.mod");
  ASSERT_EQ(fake.starts.size(), 1u);
  EXPECT_FALSE(fake.starts[0].loop);
  EXPECT_EQ(fake.starts[0].rate, 10000);
  EXPECT_EQ(fake.starts[0].volumes, (Volumes{10, 20, 30, 40}));
  EXPECT_EQ(fake.starts[0].image, music::NormalizeModule(fake.files["zunk.mod"], true));
}

// --- Volumes, stop and the trace ------------------------------------------

TEST_F(Player, FinaleFadeThenStop) {
  SetUpAndPlay(BuildModule({}));
  // An int, because a uint8_t would wrap from 0 to 255 and the loop would never end.
  for (int k = 255; k >= 0; --k) {
    auto v = static_cast<uint8_t>(k);
    music::SetVolumes(v, v, v, v);
  }
  music::StopModule();
  music::StopModule();  // nothing plays any more: nothing happens
  music::SetVolumes(5, 5, 5, 5);
  // All 256 levels from 255 down to 0 reach the mixer, even the first, which equals the volumes of
  // the start. The call with 5 after the stop does not.
  ASSERT_EQ(fake.volume_calls.size(), 256u);
  EXPECT_EQ(fake.volume_calls.front(), (Volumes{255, 255, 255, 255}));
  EXPECT_EQ(fake.volume_calls.back(), (Volumes{0, 0, 0, 0}));
  EXPECT_EQ(fake.stops, 1);
  // The trace is much sparser than the mixer's calls: of the 256 volume changes only the two ends
  // are remarked, and the second stop leaves no line.
  EXPECT_EQ(remarks.lines,
            (std::vector<std::string>{"music start zunk.mod", "music volumes 255 255 255 255",
                                      "music volumes 0 0 0 0", "music stop"}));
}

TEST_F(Player, StopWithNothingPlayingDoesNothing) {
  // Picks a real output, so the silence below comes from nothing playing and not from the choice
  // of no sound.
  fake.keys = {'a'};
  music::PlayerSetup();
  music::StopModule();
  EXPECT_EQ(fake.stops, 0);
  EXPECT_TRUE(remarks.lines.empty());
}

}  // namespace
