// The host's half of the music: the file rules on a real file system, the
// libopenmpt mixer, the virtual-time renderer, SDL audio without sound
// hardware, the terminal, and the whole path from PlayModule to the sink.
#include "host/sound/music_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "host/desktop/audio/audio_sdl.h"
#include "host/desktop/audio/openmpt_warm_up_thread.h"
#include "host/desktop/terminal.h"
#include "host/program/options.h"
#include "host/sound/module_file.h"
#include "host/sound/module_openmpt.h"
#include "host/sound/openmpt_warm_up.h"
#include "host/sound/virtual_audio.h"
#include "machine/board.h"
#include "mod_builder.h"
#include "music/mod_layout.h"
#include "music/player.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using music::Volumes;
using testing_support::BuildModule;
using testing_support::TempDir;
using testing_support::TestModule;
using testing_support::WriteFile;

constexpr uint32_t kRate = 11025;

std::vector<uint8_t> Image(const TestModule& shape) {
  return music::NormalizeModule(BuildModule(shape), false);
}

// A frame is one left and one right sample, hence twice as many values as frames. The module keeps
// its position, so a second call goes on where the first ended.
std::vector<int16_t> Render(host::OpenmptModule& module, size_t frames) {
  std::vector<int16_t> out(2 * frames);
  module.Render(out.data(), frames);
  return out;
}

// `count` is in samples, not frames, and must not be 0, as the sum is divided by it.
double Rms(const int16_t* samples, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(count));
}

// Every frame the renderer delivers, and the calls around them.
class CaptureSink : public host::AudioSink {
 public:
  uint32_t rate = 0;
  // Empty until Begin is called. A start at time 0 gives frame 0, so a plain number could not tell
  // it from no start at all.
  std::optional<uint64_t> first_frame;
  std::vector<int16_t> samples;
  int ends = 0;
  void Begin(uint32_t r, uint64_t first) override {
    rate = r;
    first_frame = first;
  }
  void Write(const int16_t* stereo, size_t frames) override {
    samples.insert(samples.end(), stereo, stereo + 2 * frames);
  }
  void End() override { ++ends; }
  size_t frames() const { return samples.size() / 2; }
};

// --- The file rules ----------------------------------------------------------

TEST(ModuleFile, OnlyARegularFileOpensAndNothingBlocks) {
  TempDir dir;
  auto module = BuildModule({});
  WriteFile((dir.path() / "file.mod").string(), module);
  fs::create_symlink(dir.path() / "file.mod", dir.path() / "link.mod");
  fs::create_directory(dir.path() / "dir.mod");
  ASSERT_EQ(mkfifo((dir.path() / "fifo.mod").c_str(), 0600), 0);  // no writer: open() would block
  struct Case {
    fs::path path;
    const char* trouble;  // nullptr: opens
  } cases[] = {
      {dir.path() / "file.mod", nullptr},
      {dir.path() / "link.mod", nullptr},
      {dir.path() / "missing.mod", "was not found"},  // a name alone: "in the current directory"
      {dir.path() / "dir.mod", "is a directory, not a module file"},
      {dir.path() / "fifo.mod", "is a named pipe, not a module file"},
      {"/dev/zero", "is a device, not a module file"},
  };
  for (const auto& c : cases) {
    auto opened = host::OpenModuleFile(c.path.string());
    if (c.trouble == nullptr) {
      ASSERT_TRUE(std::holds_alternative<std::unique_ptr<music::ModuleFile>>(opened)) << c.path;
      // Ten bytes more than the file holds: Read has to answer with what it found, not with the
      // size of the buffer.
      std::vector<uint8_t> bytes(module.size() + 10);
      EXPECT_EQ(std::get<0>(opened)->Read(bytes), module.size());
    } else {
      ASSERT_TRUE(std::holds_alternative<music::FileTrouble>(opened)) << c.path;
      EXPECT_EQ(std::get<music::FileTrouble>(opened).reason, c.trouble);
    }
  }
}

// --- The mixer -----------------------------------------------------------------

TEST(OpenmptModule, EveryTagIsReadAsFourChannelsSoundingFromTheFirstRow) {
  for (const char* tag : {"M.K.", "ABCD", "8CHN", "FLT8", "CD81", "\0\0\0\0"}) {
    // The length is given because the last tag is four zero bytes, which a plain C string would
    // cut to nothing. The 64 frames below are about 5.8 ms, well inside the first tick, so a
    // module read at the wrong offsets or with a delayed start would not reach this level.
    host::OpenmptModule module(Image({.tag = std::string(tag, 4)}), kRate, true);
    auto first = Render(module, 64);
    EXPECT_GT(Rms(first.data(), first.size()), 1000.0) << tag;
  }
}

TEST(OpenmptModule, SongEndRestartsAtPositionZeroWhateverTheRestartByte) {
  for (uint8_t restart : {0, 1, 2, 127}) {
    // Speed 1: each position lasts 64 ticks of 220 frames.
    host::OpenmptModule module(Image({.orders = {0, 1, 2}, .restart = restart, .speed = 1}), kRate,
                               true);
    // Only changes of position are recorded. Steps of 220 frames are far shorter than a position's
    // 14,080, so none can pass unseen, and seven entries cover two full rounds and the start of a
    // third.
    std::vector<int> positions{module.CurrentOrder()};
    while (positions.size() < 7) {
      Render(module, 220);
      if (module.CurrentOrder() != positions.back()) positions.push_back(module.CurrentOrder());
    }
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 0, 1, 2, 0})) << +restart;
  }
}

TEST(OpenmptModule, TheRestartFixtureComesBackToItsFirstPosition) {
  auto file = testing_support::ReadFile(ZUNK_SOURCE_DIR "/tests/fixtures/mods/restart.mod");
  // The fixture proves something only while its restart byte is not 0: with 1 in it, a player that
  // obeyed the byte would come back to position 1 instead.
  ASSERT_EQ(file[testing_support::kRestartAt], 1);
  host::OpenmptModule module(music::NormalizeModule(file, false), kRate, true);
  std::vector<int> positions{module.CurrentOrder()};
  for (int block = 0; block < 60; ++block) {  // 6 s: past the song's end at 5.12 s
    Render(module, kRate / 10);
    if (module.CurrentOrder() != positions.back()) positions.push_back(module.CurrentOrder());
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 0}));
}

TEST(OpenmptModule, ChannelVolumesMapLinearlyFromSilenceToFullLevel) {
  auto image = Image({});
  host::OpenmptModule untouched(image, kRate, true);
  auto reference = Render(untouched, kRate);
  double full = Rms(reference.data(), reference.size());
  // Must hold before the loop, because `full` is the divisor of the levels measured below.
  ASSERT_GT(full, 1000.0);
  struct Case {
    uint8_t volume;
    double level;  // of full
  } cases[] = {{255, 1.0}, {128, 128.0 / 255}, {64, 64.0 / 255}, {0, 0.0}};
  for (const auto& c : cases) {
    // A new module for each volume, so that all of them render the same first second of the song
    // and differ in nothing but level. Volume 128 should give 0.502 of the full RMS and 64 should
    // give 0.251, within 0.02.
    host::OpenmptModule module(image, kRate, true);
    module.SetVolumes({c.volume, c.volume, c.volume, c.volume});
    auto out = Render(module, kRate);
    if (c.volume == 255) {
      EXPECT_EQ(out, reference) << "255 is the library's full level";
    }
    if (c.volume == 0) {
      EXPECT_EQ(Rms(out.data(), out.size()), 0.0) << "0 is silence";
    }
    EXPECT_NEAR(Rms(out.data(), out.size()) / full, c.level, 0.02) << +c.volume;
  }
}

// The warm-up's image must be one the library loads all the way, as a MOD,
// or the library's set-up would be left for the show's own load.
TEST(OpenmptWarmUp, ItsImageIsASilentFourChannelModTheLibraryTakes) {
  // Nothing the warm-up does is visible from here, so the test loads the same image itself and
  // mixes a tenth of a second of it.
  host::WarmUpOpenmpt();
  host::OpenmptModule module(host::WarmUpImage(), kRate, false);
  auto out = Render(module, kRate / 10);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
}

// --- Virtual time --------------------------------------------------------------

class VirtualTime : public testing::Test {
 protected:
  // Sets the machine's clock back to 0. Tests that loop over cases call it again by hand, so that
  // each case counts its time from the start.
  void SetUp() override {
    machine::Boot({});
    machine::SetVideoMode(machine::kMode13h);  // t = 0
  }
  // The number of whole frames due by `ms`. It multiplies before it divides to lose nothing but
  // the final fraction. The length of a span is the difference of two such values, since the
  // renderer is held to positions counted from time 0.
  static uint64_t FrameAt(uint64_t ms) { return ms * machine::kTicksPerMs * kRate / 25'175'000; }
};

TEST_F(VirtualTime, RendersFromTheStartTickSampleExactToEveryCall) {
  auto image = Image({});
  CaptureSink sink;
  host::VirtualAudio audio(&sink);
  // Starting away from 0 shows that the first frame's number comes from the clock: a renderer that
  // counted from its own start would report 0.
  machine::Delay(7);
  ASSERT_EQ(audio.Start(image, kRate, 0, true, {255, 255, 255, 255}).kind,
            music::StartOutcome::Kind::kPlaying);
  ASSERT_TRUE(sink.first_frame);
  EXPECT_EQ(*sink.first_frame, 77u);  // 7 ms x 11,025 Hz = 77.175 frames
  EXPECT_EQ(*sink.first_frame, FrameAt(7));
  machine::Delay(1000);
  audio.SetVolumes({0, 0, 0, 0});
  // SetVolumes has to render up to the present moment with the old volumes before it takes the new
  // ones. The sink therefore already holds the whole second: 11102 - 77 = 11025 frames.
  size_t before_change = sink.frames();
  EXPECT_EQ(before_change, FrameAt(1007) - FrameAt(7));
  machine::Delay(500);
  audio.Stop();
  // Stop likewise delivers what is still due, 16614 - 77 = 16537 frames in total, and then ends
  // the sink once.
  EXPECT_EQ(sink.frames(), FrameAt(1507) - FrameAt(7));
  EXPECT_EQ(sink.ends, 1);

  host::OpenmptModule direct(image, kRate, true);
  auto expected = Render(direct, before_change);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sink.samples.begin()))
      << "the same frames as a direct mix, up to the change";
  // The library takes a change at its next tick (220 frames at 125 BPM, as
  // the era's players did in their timer tick) and ramps it over a
  // millisecond; then all is silence.
  size_t tick = kRate * 5 / (2 * 125), ramp = kRate / 1000;
  auto tail = sink.samples.begin() + 2 * static_cast<ptrdiff_t>(before_change + tick + ramp);
  EXPECT_TRUE(std::all_of(tail, sink.samples.end(), [](int16_t s) { return s == 0; }));
  // The last 100 frames before the change are still loud, so the silence after it is the work of
  // SetVolumes and not a quiet place in the song.
  EXPECT_GT(Rms(&sink.samples[2 * (before_change - 100)], 200), 1000.0);
}

TEST_F(VirtualTime, WithoutASinkTheModuleLoadsAndItsEventsAreTaken) {
  host::VirtualAudio audio(nullptr);
  ASSERT_EQ(audio.Start(Image({}), kRate, 0, true, {255, 255, 255, 255}).kind,
            music::StartOutcome::Kind::kPlaying);
  machine::Delay(100);
  audio.SetVolumes({1, 2, 3, 4});
  audio.Stop();
}

// The show's calls through the program's own backend, on module files.
TEST_F(VirtualTime, PlayModuleFromTheFileToTheSink) {
  TempDir dir;
  auto module = BuildModule({});
  auto padded_path = dir.path() / "padded.mod";
  WriteFile(padded_path.string(), module);
  // The size passes what a signed 32-bit number can hold. Bytes after the last sample are allowed,
  // however many, and the module must still play.
  fs::resize_file(padded_path, (uint64_t{2} << 30) + 12345);  // sparse: 2 GiB and more
  WriteFile((dir.path() / "abcd.mod").string(), BuildModule({.tag = "ABCD"}));
  WriteFile((dir.path() / "short.mod").string(),
            std::vector<uint8_t>(module.begin(), module.end() - 2));
  fs::copy_file(ZUNK_SOURCE_DIR "/tests/data/mods/xm_named_mod.mod", dir.path() / "xm.mod");
  for (const char* fixture :
       {"first_row.mod", "tag_abcd.mod", "trailing.mod", "short_header.mod", "short_samples.mod"}) {
    fs::copy_file(fs::path(ZUNK_SOURCE_DIR "/tests/fixtures/mods") / fixture, dir.path() / fixture);
  }
  struct Case {
    const char* file;
    uint16_t status;
  } cases[] = {
      {"padded.mod", 0},   {"abcd.mod", 0},         {"short.mod", 1},
      {"xm.mod", 1},       {"first_row.mod", 0},    {"tag_abcd.mod", 0},
      {"trailing.mod", 0}, {"short_header.mod", 1}, {"short_samples.mod", 1},
  };
  for (const auto& c : cases) {
    // The clock must be back at 0 for each file, or the comparison with FrameAt(20), which is 220
    // frames, would fail from the second case on.
    SetUp();
    CaptureSink sink;
    host::MusicHost backend(nullptr, std::make_unique<host::VirtualAudio>(&sink), std::nullopt);
    music::UseBackend(&backend);
    music::PlayerSetup();
    music::MixRate = kRate;
    music::PlayModule((dir.path() / c.file).string());
    EXPECT_EQ(music::PlayStatus, c.status) << c.file;
    EXPECT_EQ(sink.first_frame.has_value(), c.status == 0) << c.file;
    machine::Delay(20);
    // Also called after a PlayModule that failed, where it must do nothing: the sink then holds no
    // frames.
    music::StopModule();
    EXPECT_EQ(sink.frames(), c.status == 0 ? FrameAt(20) : 0u) << c.file;
    // The backend is a local of this loop, so the player must let go of its pointer before the
    // object is destroyed.
    music::UseBackend(nullptr);
  }
}

// --- Which module plays ----------------------------------------------------

// Runs `body` with the working folder `dir`, and returns to where it was.
template <typename Body>
void InFolder(const fs::path& dir, Body body) {
  // The working folder belongs to the whole process, and other tests use relative paths too. It is
  // put back after `body` returns, so `body` must return normally.
  fs::path was = fs::current_path();
  fs::current_path(dir);
  body();
  fs::current_path(was);
}

TEST(ModuleLookup, TheGivenFileThenTheWorkingFoldersThenTheInstalledCopy) {
  TempDir dir;
  const fs::path installed = dir.path() / "share/zunk/zunk.mod";
  fs::create_directories(installed.parent_path());
  WriteFile(installed.string(), BuildModule({}));
  struct Case {
    const char* name;
    std::string here;  // what "zunk.mod" is in the working folder: "file", "folder" or ""
    bool has_installed;
    const char* given;
    std::string opens;
  } cases[] = {
      {"--module wins over everything", "file", true, "other.mod", "other.mod"},
      {"the working folder's module", "file", true, nullptr, "zunk.mod"},
      {"a folder of the name is still the one asked for", "folder", true, nullptr, "zunk.mod"},
      {"else the installed copy", "", true, nullptr, installed.string()},
      {"else the name, to be reported missing", "", false, nullptr, "zunk.mod"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    // One byte is no module, yet the name is still chosen. The lookup goes by what exists in the
    // folder and leaves the contents to the load.
    if (c.here == "file") WriteFile((work.path() / "zunk.mod").string(), {1});
    if (c.here == "folder") fs::create_directory(work.path() / "zunk.mod");
    host::ModuleChoice choice;
    if (c.has_installed) choice.installed = installed;
    if (c.given) choice.given = c.given;
    InFolder(work.path(), [&] { EXPECT_EQ(host::ModuleToOpen("zunk.mod", choice), c.opens); });
  }
}

// The user hears of the file that was tried, by the name they know it by.
TEST_F(VirtualTime, ANoticeNamesTheFileThatWasOpened) {
  TempDir dir;
  struct Case {
    std::string given;
    std::string says;
  } cases[] = {
      {"missing.mod",
       "zunk: missing.mod was not found in the current directory; the show ran "
       "without music\n"},
      {(dir.path() / "missing.mod").string(), "zunk: " + (dir.path() / "missing.mod").string() +
                                                  " was not found; the show ran without music\n"},
      {dir.path().string(), "zunk: " + dir.path().string() +
                                " is a directory, not a module file; the show ran without music\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    host::MusicHost backend(nullptr, std::make_unique<host::VirtualAudio>(nullptr), std::nullopt,
                            {.given = c.given, .installed = std::nullopt});
    music::UseBackend(&backend);
    music::PlayerSetup();
    // The show asks for zunk.mod by name, but the notice must carry the given file instead. A bare
    // name is reported with "in the current directory", while a path already says where it points.
    InFolder(dir.path(), [&] { music::PlayModule("zunk.mod"); });
    music::UseBackend(nullptr);
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    backend.PrintNotices(out);
    // The stream sets `text` and `size` for good only when it is flushed or closed, so they are
    // read after this. The buffer then belongs to the caller, who frees it.
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), c.says);
    std::free(text);
  }
}

// --- SDL audio, without sound hardware ---------------------------------------

// What SDL's disk driver has played so far, at its own real-time pace: the
// samples it writes to SDL_DISKAUDIOFILE, 16-bit stereo at the rate asked for.
std::vector<int16_t> Played(const fs::path& file) {
  // Before the device opens there is no file, which counts as nothing played. The file may be read
  // while SDL is still writing, so the halving below drops an odd last byte.
  auto bytes = fs::exists(file) ? testing_support::ReadFile(file) : std::vector<uint8_t>{};
  std::vector<int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), 2 * samples.size());
  return samples;
}

// Waits up to 10 s for `file` to hold at least `count` samples, and answers
// whether any of those from `from` on is sound.
bool SoundsFrom(const fs::path& file, size_t from, size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<int16_t> played = Played(file);
  while (played.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    played = Played(file);
  }
  if (played.size() < count) return false;
  return std::any_of(played.begin() + static_cast<ptrdiff_t>(from), played.end(),
                     [](int16_t s) { return s != 0; });
}

class SdlAudioOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when it opens its audio, so they are set before a test creates its
    // SdlAudio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played_.c_str(), 1);
  }
  void TearDown() override { unsetenv("SDL_DISKAUDIOFILE"); }
  TempDir dir_;
  // Built from dir_, so it has to stay declared after it: members are initialised in the order of
  // their declaration.
  fs::path played_ = dir_.path() / "played.raw";
};

// Stop leaves the device open but paused: past the block SDL may have had in
// hand, it plays silence, and a new Start sounds again.
TEST_F(SdlAudioOnDisk, PlaysStopsAndPlaysAgain) {
  host::SdlAudio audio;
  audio.DeviceNames();
  // In samples, not frames: 2 * 220 = 440 for one tick in stereo.
  const size_t block = 2 * host::SdlAudio::BlockFrames(kRate, 125);
  auto outcome = audio.Start(Image({}), kRate, 0, true, {255, 255, 255, 255});
  ASSERT_EQ(outcome.kind, music::StartOutcome::Kind::kPlaying) << outcome.detail;
  EXPECT_TRUE(SoundsFrom(played_, 0, 4 * block));
  audio.Stop();
  const size_t stopped_at = Played(played_).size();
  // The first two blocks after the stop, 880 samples, are left out as possibly in hand already.
  // The next six must arrive and hold nothing but zeros, so the wait lasts until 3520 samples past
  // the stop, about 160 ms of sound.
  EXPECT_FALSE(SoundsFrom(played_, stopped_at + 2 * block, stopped_at + 8 * block));
  audio.SetVolumes({0, 0, 0, 0});  // nothing to reach while stopped
  audio.Stop();

  // A new start opens the device, and its file, afresh.
  outcome = audio.Start(Image({}), kRate, 0, true, {255, 255, 255, 255});
  ASSERT_EQ(outcome.kind, music::StartOutcome::Kind::kPlaying) << outcome.detail;
  EXPECT_TRUE(SoundsFrom(played_, 0, 4 * block));
  audio.Stop();
}

// A block is one tick in whole frames, as the module counts a tick: 220 at
// 11,025 Hz and 125 BPM, never 221, or the blocks drift off the ticks.
TEST(SdlAudio, ABlockIsOneTickOfTheModule) {
  struct Case {
    uint16_t rate;
    int tempo;
    uint16_t frames;
  };
  // Frames are rate * 5 / (2 * tempo), rounded down: 11025 * 5 / 250 = 220.5 gives 220, and at
  // tempo 32 it is 55125 / 64 = 861.3, which gives 861. A tempo of 0 would divide by zero and is
  // treated as 125.
  const Case cases[] = {
      {11025, 125, 220}, {10000, 125, 200}, {44100, 125, 882}, {11025, 32, 861}, {11025, 0, 220},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::SdlAudio::BlockFrames(c.rate, c.tempo), c.frames)
        << c.rate << " Hz, " << c.tempo;
  }
}

TEST(SdlAudio, NoDeviceMeansSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  host::SdlAudio audio;
  EXPECT_TRUE(audio.DeviceNames().empty());
  // The image is a good one, so the outcome must be kNoOutput rather than kRefused. The two calls
  // after it must be harmless though nothing was ever started.
  auto outcome = audio.Start(Image({}), kRate, 0, true, {255, 255, 255, 255});
  EXPECT_EQ(outcome.kind, music::StartOutcome::Kind::kNoOutput);
  EXPECT_TRUE(outcome.detail.starts_with("SDL: ")) << outcome.detail;
  audio.SetVolumes({0, 0, 0, 0});
  audio.Stop();
}

// Both outputs load through the same door: an image the library will not take
// as a four-channel MOD is refused in the library's words, before any sound.
TEST_F(SdlAudioOnDisk, RefusesAnImageInTheWordsTheVirtualOutputUses) {
  auto xm = testing_support::ReadFile(ZUNK_SOURCE_DIR "/tests/data/mods/xm_named_mod.mod");
  // The second image is as long as a MOD header and has no pattern data after it.
  for (const auto& image : {xm, std::vector<uint8_t>(1084, 0)}) {
    host::SdlAudio audio;
    auto real = audio.Start(image, kRate, 0, true, {255, 255, 255, 255});
    host::VirtualAudio virtual_audio(nullptr);
    auto virtual_time = virtual_audio.Start(image, kRate, 0, true, {255, 255, 255, 255});
    EXPECT_EQ(real.kind, music::StartOutcome::Kind::kRefused);
    EXPECT_TRUE(real.detail.starts_with("libopenmpt")) << real.detail;
    EXPECT_EQ(real.detail, virtual_time.detail);
    // The disk driver creates its file when the device opens, so a missing file shows that the
    // image was judged first.
    EXPECT_FALSE(fs::exists(played_)) << "no device opened";
  }
}

// --- The terminal --------------------------------------------------------------

TEST(Terminal, BytesOfAnInputThatIsNoTerminalAreTheKeys) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "zb", 2), 2);
  // With the writing end closed, the reads after z and b find the end of the input instead of
  // waiting for more. The end is asked for twice because it must stay the answer.
  close(fds[1]);
  host::Terminal terminal(fds[0], STDOUT_FILENO, -1);
  EXPECT_EQ(terminal.ReadKey(), 'z');
  EXPECT_EQ(terminal.ReadKey(), 'b');
  EXPECT_EQ(terminal.ReadKey(), std::nullopt);
  EXPECT_EQ(terminal.ReadKey(), std::nullopt);
  close(fds[0]);
}

class Pty : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    tcgetattr(slave, &cooked);
  }
  void TearDown() override {
    close(master);
    close(slave);
  }
  // Collects what the terminal has put out until 50 ms pass without more. Reading takes the text
  // away, so the next call returns only what came later.
  std::string Shown() {
    std::string out;
    pollfd p{master, POLLIN, 0};
    char buf[256];
    while (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // Types `bytes` once the terminal waits for a key in raw mode, as a user
  // does after the prompt, and returns what the read gave.
  std::optional<char> TypeWhileWaiting(host::Terminal& terminal, const char* bytes) {
    // ReadKey blocks, so it runs on a thread of its own while this one types. Waiting for ICANON
    // to clear matters: bytes typed earlier would still meet line mode and its echo. The get() at
    // the end joins the two.
    auto key = std::async(std::launch::async, [&] { return terminal.ReadKey(); });
    for (termios now{}; tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) != 0;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(write(master, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
    return key.get();
  }
  // Looks only at the places where raw mode shows: the local flags, with ICANON and ECHO among
  // them, and the minimum count of a read.
  bool Restored() {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_lflag == cooked.c_lflag && now.c_cc[VMIN] == cooked.c_cc[VMIN];
  }
  int master = -1, slave = -1;
  termios cooked{};
};

TEST_F(Pty, OneKeyRawWithoutEchoThenTheTerminalAsItWas) {
  host::Terminal terminal(slave, slave, -1);
  EXPECT_EQ(TypeWhileWaiting(terminal, "b"), 'b');  // no Enter
  // Raw mode outlasts ReadKey. It is checked before Write is called, because Write is what puts
  // the terminal back, and the "\r\n" seen afterwards is the terminal's own expansion of "\n".
  termios raw{};
  tcgetattr(slave, &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl-C still ends the program";
  EXPECT_EQ(Shown(), "") << "the terminal echoes nothing";
  terminal.Write("b\n");
  EXPECT_TRUE(Restored());
  EXPECT_EQ(Shown(), "b\r\n");
  // In raw mode the terminal driver gives Ctrl-D no meaning and hands over the byte 4, so Terminal
  // itself has to turn it into the end of input.
  EXPECT_EQ(TypeWhileWaiting(terminal, "\x04"), std::nullopt) << "Ctrl-D ends the input";
}

TEST_F(Pty, RestoredWhenTheObjectGoes) {
  {
    // Nothing is written here, so it is left to the destructor at the end of the inner block to
    // restore the settings.
    host::Terminal terminal(slave, slave, -1);
    TypeWhileWaiting(terminal, "x");
  }
  EXPECT_TRUE(Restored());
}

TEST_F(Pty, ASignalEndsTheWaitWithTheTerminalRestored) {
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  host::Terminal terminal(slave, slave, wake[0]);
  // Plays the part of a signal handler: one byte in the wake pipe, sent after 50 ms so that
  // ReadKey is most likely waiting by then. ReadKey must leave by throwing Halt, not by returning
  // a key.
  std::thread signal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(wake[1], "1", 1), 1);
  });
  try {
    terminal.ReadKey();
    ADD_FAILURE() << "the read returned";
  } catch (const machine::Halt& halt) {
    EXPECT_EQ(halt.exit_code, host::kExitInterrupted);
  }
  signal.join();
  EXPECT_TRUE(Restored());
  // The interrupted line is finished with a newline, so that whatever is printed next starts at
  // the left edge.
  EXPECT_EQ(Shown(), "\r\n");
  close(wake[0]);
  close(wake[1]);
}

// --- The menu answered by --device -------------------------------------------

class TwoOutputs : public host::VirtualAudio {
 public:
  TwoOutputs() : VirtualAudio(nullptr) {}
  std::vector<std::string> DeviceNames() override { return {"USB", "HDMI"}; }
};

TEST(DeviceLetter, AnswersTheMenuOrIsAUsageError) {
  machine::Boot({});
  for (char letter : {'a', 'c', 'p'}) {
    host::MusicHost backend(nullptr, std::make_unique<TwoOutputs>(), letter);
    music::UseBackend(&backend);
    music::PlayerSetup();
    // Letters count from a, so a gives 0 and c gives 2, while p stands outside the row and gives
    // kNoSound.
    EXPECT_EQ(music::Device, letter == 'p' ? music::kNoSound : letter - 'a');
  }
  // The first letter past the menu. The usage error comes from PlayerSetup and not from the
  // constructor, since the range depends on the names the output reports.
  host::MusicHost backend(nullptr, std::make_unique<TwoOutputs>(), 'd');
  music::UseBackend(&backend);
  try {
    music::PlayerSetup();
    ADD_FAILURE() << "d was accepted";
  } catch (const machine::Halt& halt) {
    EXPECT_EQ(halt.exit_code, host::kExitUsage);
    EXPECT_NE(halt.message.find("a to c, or p"), std::string::npos) << halt.message;
  }
  music::UseBackend(nullptr);
}

}  // namespace
