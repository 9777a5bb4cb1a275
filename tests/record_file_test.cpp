// --record as a user runs it, its files read back by FFmpeg's own tools:
// containers, codecs, sizes, the frame rate and every frame's time, the
// pictures against the show run here in-process, the sound's length, and the
// refusals and failures that must leave nothing behind.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "demo/driver.h"
#include "machine/board.h"
#include "program_runner.h"
#include "pty_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunOptions;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr uint32_t kSeed = 7;
constexpr double kTicksPerSecond = 25'175'000.0;
constexpr double kFramePeriod = 359'200 / kTicksPerSecond;

double RetraceSeconds(uint64_t k) {
  return (329'600.0 + 359'200.0 * static_cast<double>(k)) / kTicksPerSecond;
}

RunResult RunIn(std::vector<std::string> args, const fs::path& cwd) {
  RunOptions options;
  options.cwd = cwd;
  options.timeout = std::chrono::seconds(300);
  return RunProgram(args, options);
}

RunResult Zunk(std::vector<std::string> args, const fs::path& cwd) {
  args.insert(args.begin(), ZUNK_PROGRAM);
  return RunIn(args, cwd);
}

RunResult Tool(const std::string& tool, std::vector<std::string> args, const fs::path& cwd) {
  args.insert(args.begin(), {"/usr/bin/env", tool, "-v", "error"});
  return RunIn(args, cwd);
}

// ffprobe's "key=value" lines for one stream ("v:0", "a:0"); every packet
// of these codecs is one frame.
std::map<std::string, std::string> Probe(const fs::path& file, const std::string& stream) {
  RunResult r = Tool("ffprobe",
                     {"-count_packets", "-select_streams", stream, "-show_streams", "-of",
                      "default=noprint_wrappers=1", file.string()},
                     file.parent_path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::map<std::string, std::string> fields;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// The timestamps (s) of a stream's packets, in file order.
std::vector<double> PacketTimes(const fs::path& file, const std::string& stream) {
  RunResult r = Tool("ffprobe",
                     {"-select_streams", stream, "-show_entries", "packet=pts_time", "-of",
                      "csv=p=0", file.string()},
                     file.parent_path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<double> times;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) times.push_back(std::stod(line));
  std::sort(times.begin(), times.end());
  return times;
}

// The file's first audio stream as 48 kHz 16-bit samples, left channel.
std::vector<int16_t> DecodedLeft(const fs::path& file) {
  RunResult r =
      Tool("ffmpeg",
           {"-i", file.string(), "-map", "0:a:0", "-f", "s16le", "-ac", "2", "-ar", "48000", "-"},
           file.parent_path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<int16_t> left(r.out.size() / 4);
  for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], r.out.data() + 4 * i, 2);
  return left;
}

bool Loud(int16_t s) {
  return std::abs(s) > 1000;
}

// Where the music first sounds, in samples of 48 kHz.
int64_t FirstLoud(const std::vector<int16_t>& left) {
  return std::find_if(left.begin(), left.end(), Loud) - left.begin();
}

double Rms(const std::vector<int16_t>& left, double from, double to) {
  size_t a = static_cast<size_t>(from * 48000), b = static_cast<size_t>(to * 48000);
  double sum = 0;
  for (size_t i = a; i < b && i < left.size(); ++i) sum += double(left[i]) * left[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

// What the show displayed, computed here from the machine's own pictures:
// per retrace the Adler-32 of its 8-bit RGB (the 6-to-8-bit rule), as
// FFmpeg's framecrc reports decoded frames, and a few whole pictures.
class DisplayedShow : public machine::Monitor {
 public:
  explicit DisplayedShow(std::vector<uint64_t> keep) : keep_(std::move(keep)) {}
  void Retrace(uint64_t k, machine::Tick, const machine::Picture& p) override {
    std::vector<uint8_t> rgb(320 * 200 * 3);
    for (size_t i = 0; i < 64000; ++i) {
      for (int c = 0; c < 3; ++c) {
        uint8_t v = p.dac[p.frame[i] * 3 + c];
        rgb[i * 3 + c] = static_cast<uint8_t>((v << 2) | (v >> 4));
      }
    }
    adler.push_back(static_cast<uint32_t>(adler32(0L, rgb.data(), rgb.size())));
    if (std::find(keep_.begin(), keep_.end(), k) != keep_.end()) pictures[k] = rgb;
  }
  std::vector<uint32_t> adler;
  std::map<uint64_t, std::vector<uint8_t>> pictures;

 private:
  std::vector<uint64_t> keep_;
};

// The music events of a trace: "# <tick> music ..." remarks.
struct Trace {
  uint64_t retraces = 0;
  std::vector<std::pair<uint64_t, std::string>> music;
};

Trace ReadTrace(const fs::path& path) {
  Trace trace;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) {
      ++trace.retraces;
      continue;
    }
    std::istringstream fields(line.substr(1));
    uint64_t t = 0;
    std::string text;
    fields >> t;
    std::getline(fields >> std::ws, text);
    if (text.starts_with("music")) trace.music.emplace_back(t, text);
  }
  return trace;
}

// Mid-show pictures kept for the lossy .mp4: in Scene 1, Scene 2 and Scene 3.
const std::vector<uint64_t> kCompared = {1200, 2600, 4400};

// One recording made as a user makes it, with the frame trace of its run,
// in a folder of its own that holds the music.
struct Recording {
  explicit Recording(const std::string& name, std::vector<std::string> more = {}) : name(name) {
    fs::copy_file(fs::path(ZUNK_SOURCE_DIR) / "tests/fixtures/mods/first_row.mod",
                  dir.path() / "zunk.mod");
    std::vector<std::string> args = {
        "--seed", std::to_string(kSeed), "--trace", "show.trace", "--record", name};
    args.insert(args.end(), more.begin(), more.end());
    result = Zunk(args, dir.path());
    trace = ReadTrace(dir.path() / "show.trace");
  }
  fs::path file() const { return dir.path() / name; }
  // Succeeded, said nothing (stderr is no terminal: no progress bar), and
  // left no temporary file.
  void ExpectClean() const {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file is left";
    }
  }

  TempDir dir;
  std::string name;
  RunResult result;
  Trace trace;
};

// The show as displayed, run here once for every test that needs it.
const DisplayedShow& Shown() {
  static DisplayedShow* shown = [] {
    auto* monitor = new DisplayedShow(kCompared);
    machine::Config config;
    config.seed = kSeed;
    machine::Boot(config);
    machine::Attach(monitor);
    demo::RunProgram();
    machine::Detach(monitor);
    return monitor;
  }();
  return *shown;
}

// Each test makes one recording and checks all there is to it, so that a
// file is encoded once however the tests are run.
TEST(Record, MasterIsTheShowLosslessFrameForFrame) {
  Recording rec("show.mkv");
  rec.ExpectClean();
  ASSERT_EQ(rec.trace.retraces, Shown().adler.size());

  auto v = Probe(rec.file(), "v:0");
  EXPECT_EQ(v["codec_name"], "ffv1");
  EXPECT_EQ(v["width"], "320");
  EXPECT_EQ(v["height"], "200");
  EXPECT_EQ(v["sample_aspect_ratio"], "5:6");
  EXPECT_EQ(v["display_aspect_ratio"], "4:3");
  EXPECT_EQ(v["nb_read_packets"], std::to_string(rec.trace.retraces));
  auto a = Probe(rec.file(), "a:0");
  EXPECT_EQ(a["codec_name"], "flac");
  EXPECT_EQ(a["sample_rate"], "48000");
  EXPECT_EQ(a["channels"], "2");

  // Every frame, decoded to RGB, is the picture of its retrace.
  RunResult r = Tool("ffmpeg",
                     {"-i", rec.name, "-map", "0:v", "-fps_mode", "passthrough", "-c:v", "rawvideo",
                      "-pix_fmt", "rgb24", "-f", "framecrc", "-"},
                     rec.dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<uint32_t> decoded;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    decoded.push_back(
        static_cast<uint32_t>(std::stoul(line.substr(line.rfind("0x")), nullptr, 16)));
  }
  ASSERT_EQ(decoded.size(), Shown().adler.size());
  for (size_t k = 0; k < decoded.size(); ++k) {
    ASSERT_EQ(decoded[k], Shown().adler[k]) << "frame " << k;
  }

  // Matroska keeps milliseconds: every frame within 1 ms of its retrace.
  std::vector<double> times = PacketTimes(rec.file(), "v:0");
  ASSERT_EQ(times.size(), rec.trace.retraces);
  for (size_t k = 0; k < times.size(); ++k) {
    ASSERT_NEAR(times[k], RetraceSeconds(k), 0.001) << "frame " << k;
  }
  // The sound: from the mode set to the end of the last picture, and, as
  // the music starts right at the mode set, the music alone sample for sample.
  double end = RetraceSeconds(rec.trace.retraces);
  std::vector<int16_t> sound = DecodedLeft(rec.file());
  EXPECT_NEAR(static_cast<double>(sound.size()) / 48000, end, kFramePeriod);
  Recording music("show.wav");
  ASSERT_EQ(music.trace.music.at(0), (std::pair<uint64_t, std::string>{0, "music start zunk.mod"}));
  EXPECT_TRUE(sound == DecodedLeft(music.file())) << "FLAC keeps every sample";
}

TEST(Record, SharingIsH264At1600x1200AtTheVgaRefresh) {
  Recording rec("show.mp4");
  rec.ExpectClean();
  uint64_t frames = rec.trace.retraces;

  auto v = Probe(rec.file(), "v:0");
  EXPECT_EQ(v["codec_name"], "h264");
  EXPECT_EQ(v["pix_fmt"], "yuv420p");
  EXPECT_EQ(v["width"], "1600");
  EXPECT_EQ(v["height"], "1200");
  EXPECT_EQ(v["sample_aspect_ratio"], "1:1");
  EXPECT_EQ(v["r_frame_rate"], "125875/1796");
  EXPECT_EQ(v["avg_frame_rate"], "125875/1796");
  EXPECT_EQ(v["color_space"], "bt709");
  EXPECT_EQ(v["color_primaries"], "bt709");
  EXPECT_EQ(v["color_transfer"], "bt709");
  EXPECT_EQ(v["color_range"], "tv");
  EXPECT_EQ(v["nb_read_packets"], std::to_string(frames));
  auto a = Probe(rec.file(), "a:0");
  EXPECT_EQ(a["codec_name"], "aac");
  EXPECT_EQ(a["sample_rate"], "48000");
  EXPECT_EQ(a["channels"], "2");

  // Each frame starts at its retrace's tick; the last is shown for a whole
  // period, and the sound, from the mode set on, ends with it.
  std::vector<double> times = PacketTimes(rec.file(), "v:0");
  ASSERT_EQ(times.size(), frames);
  for (size_t k = 0; k < times.size(); ++k) {
    ASSERT_NEAR(times[k], RetraceSeconds(k), 1e-5) << "frame " << k;
  }
  double end = RetraceSeconds(frames);
  EXPECT_NEAR(std::stod(v["start_time"]) + std::stod(v["duration"]), end, 1e-4);
  EXPECT_NEAR(std::stod(a["duration"]), end, kFramePeriod);
  std::vector<int16_t> sound = DecodedLeft(rec.file());
  EXPECT_NEAR(static_cast<double>(sound.size()) / 48000, end, kFramePeriod);
  // The encoder's priming is cut by the file's edit list: the music (which
  // starts at the mode set) sounds from the file's first sample.
  EXPECT_LE(FirstLoud(sound), 48) << "within 1 ms";

  // The pictures: each VGA pixel a 5x6 block of its colour, give or take
  // what H.264 does to the edges.
  for (uint64_t k : kCompared) {
    // Decoding starts at the key frame before and drops every frame before
    // the time asked for: a quarter period before frame k's.
    std::string at = std::to_string(RetraceSeconds(k) - kFramePeriod / 4);
    RunResult r = Tool(
        "ffmpeg",
        {"-ss", at, "-i", rec.name, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
        rec.dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1600u * 1200 * 3);
    const auto& want = Shown().pictures.at(k);
    std::array<double, 3> error{};
    for (size_t y = 0; y < 1200; ++y) {
      for (size_t x = 0; x < 1600; ++x) {
        for (int c = 0; c < 3; ++c) {
          int got = static_cast<uint8_t>(r.out[(y * 1600 + x) * 3 + c]);
          error[c] += std::abs(got - want[((y / 6) * 320 + x / 5) * 3 + c]);
        }
      }
    }
    for (int c = 0; c < 3; ++c) EXPECT_LT(error[c] / (1600.0 * 1200), 2.0) << k << " channel " << c;
  }
}

TEST(Record, SharingAtAnotherSize) {
  Recording rec("show.mp4", {"--size", "640x480"});
  rec.ExpectClean();
  auto v = Probe(rec.file(), "v:0");
  EXPECT_EQ(v["width"], "640");
  EXPECT_EQ(v["height"], "480");
  EXPECT_EQ(v["nb_read_packets"], std::to_string(rec.trace.retraces));
}

TEST(Record, MusicAloneIsTheMusicOnTheShowsClock) {
  Recording rec("show.wav");
  rec.ExpectClean();
  auto a = Probe(rec.file(), "a:0");
  EXPECT_EQ(a["codec_name"], "pcm_s16le");
  EXPECT_EQ(a["sample_rate"], "48000");
  EXPECT_EQ(a["channels"], "2");
  // The player's events, from the trace: the start, the finale's first
  // volume step and its step to silence.
  std::optional<uint64_t> start, fade, silent;
  for (const auto& [t, text] : rec.trace.music) {
    if (text.starts_with("music start")) start = t;
    if (text.starts_with("music volumes") && !fade) fade = t;
    if (text == "music volumes 0 0 0 0") silent = t;
  }
  ASSERT_TRUE(start && fade && silent);
  auto since_start = [&](uint64_t t) { return (t - *start) / kTicksPerSecond; };

  // From the start of the music to the end of the last picture.
  std::vector<int16_t> left = DecodedLeft(rec.file());
  double length = RetraceSeconds(rec.trace.retraces) - *start / kTicksPerSecond;
  EXPECT_NEAR(static_cast<double>(left.size()) / 48000, length, kFramePeriod);
  // The module sounds from its first row: at once.
  EXPECT_LE(FirstLoud(left), 48) << "within 1 ms";
  // Full until the finale; then each step lowers it, never raises it ...
  EXPECT_GT(Rms(left, since_start(*fade) - 0.5, since_start(*fade)), 4000.0);
  double before = Rms(left, since_start(*fade), since_start(*fade) + 0.05);
  for (double t = since_start(*fade) + 0.05; t + 0.05 < since_start(*silent); t += 0.05) {
    double now = Rms(left, t, t + 0.05);
    EXPECT_LE(now, before * 1.05 + 1) << "at " << t << " s";
    before = now;
  }
  // ... and from the step to 0 on (the player takes a volume at its next
  // module tick, 20 ms at most) nothing sounds.
  size_t quiet = static_cast<size_t>((since_start(*silent) + 0.021) * 48000);
  for (size_t i = quiet; i < left.size(); ++i) ASSERT_LE(std::abs(left[i]), 2) << i;
}

// --- refusals and failures -------------------------------------------------------

size_t CountLines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

TEST(RecordRefusals, OneLineBeforeTheShowStartsAndNothingLeftBehind) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
  };
  const Case cases[] = {
      {{"--record", "show.avi"}, 2, ".mkv"},
      {{"--record", "show.mp4", "--size", "1600x1000"}, 2, "4:3"},
      {{"--record", "show.mp4", "--size", "200x150"}, 2, "320x240"},
      {{"--record", "show.mkv", "--size", "1600x1200"}, 2, ".mp4"},
      {{"--size", "1600x1200"}, 2, "--record"},
      {{"--record", "show.mkv", "--fullscreen"}, 2, "--fullscreen"},
      {{"--record", "no/such/folder/show.mkv"}, 1, "no/such/folder/show.mkv"},
      {{"--record", "taken.mp4"}, 1, "directory"},
  };
  TempDir dir;
  fs::create_directory(dir.path() / "taken.mp4");
  for (const auto& c : cases) {
    RunResult r = Zunk(c.args, dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[1];
    EXPECT_EQ(CountLines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  size_t entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  EXPECT_EQ(entries, 1u) << "only the folder that was there";
}

// The encoders live in a module beside the program, or in the installed
// tree's lib/zunk/. A program whose module is missing or broken still shows the show, and refuses a
// recording in one line that names the module, before anything is written.
TEST(RecordRefusals, WithoutItsRecorderModule) {
  TempDir dir;
  fs::create_directory(dir.path() / "bin");
  fs::path program = dir.path() / "bin/zunk";
  fs::copy_file(ZUNK_PROGRAM, program);
  fs::path module = dir.path() / "bin/zunk-recorder.so";
  fs::copy_file(fs::path(ZUNK_SOURCE_DIR) / "assets/zunk.mod", dir.path() / "zunk.mod");

  RunResult shown = RunIn({program.string(), "--headless", "--seed", "1"}, dir.path());
  EXPECT_EQ(shown.exit_code, 0) << shown.err;

  struct Case {
    const char* module_text;  // nullptr: no module at all
    std::string says;
  };
  const Case cases[] = {
      {nullptr, "cannot be found (no " + module.string() + " or " +
                    (dir.path() / "lib/zunk/zunk-recorder.so").string()},
      {"not a shared object\n", "cannot be loaded"},
  };
  for (const auto& c : cases) {
    fs::remove(module);
    if (c.module_text != nullptr) std::ofstream(module) << c.module_text;
    RunResult r = RunIn({program.string(), "--record", "show.mkv"}, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(CountLines(r.err), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("zunk: cannot record show.mkv: the recorder ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(module.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "show.mkv"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "only the program's folder and the music";
  }
}

// A file size limit makes the writes fail part way through the show.
TEST(RecordFailures, AFailedWriteStopsSaysSoAndLeavesNoFile) {
  TempDir dir;
  fs::copy_file(fs::path(ZUNK_SOURCE_DIR) / "assets/zunk.mod", dir.path() / "zunk.mod");
  RunResult r = RunIn(
      {"/bin/sh", "-c", "ulimit -f 200; exec \"$0\" --record show.mkv", ZUNK_PROGRAM}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(CountLines(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("cannot write show.mkv"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "only the module";
}

TEST(RecordFailures, AnInterruptedRecordingLeavesNoFile) {
  TempDir dir;
  RunResult r = RunIn({"/usr/bin/env", "timeout", "--preserve-status", "-s", "INT", "1",
                       ZUNK_PROGRAM, "--record", "show.mp4"},
                      dir.path());
  EXPECT_EQ(r.exit_code, 130);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// On a terminal: a bar redrawn in place, counting to the show's own number
// of retraces, wiped at the end, and wiped too when Ctrl-C ends the run.
TEST(RecordProgress, OnATerminalABarRedrawnInPlaceAndWiped) {
  TempDir dir;
  fs::copy_file(fs::path(ZUNK_SOURCE_DIR) / "assets/zunk.mod", dir.path() / "zunk.mod");
  {
    testing_support::PtyLaunch launch;
    launch.args = {ZUNK_PROGRAM, "--trace", "show.trace", "--record", "show.mkv"};
    launch.cwd = dir.path();
    testing_support::PtyProgram run(launch);
    ASSERT_EQ(run.Wait(), 0) << run.shown();
    const std::string& shown = run.shown();
    uint64_t retraces = ReadTrace(dir.path() / "show.trace").retraces;
    EXPECT_NE(shown.find("zunk: recording show.mkv ["), std::string::npos) << shown;
    EXPECT_NE(shown.find("/" + std::to_string(retraces) + " frames"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" elapsed"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line, redrawn";
    EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;
  }
  {
    testing_support::PtyLaunch launch;
    launch.args = {ZUNK_PROGRAM, "--record", "cut.mkv"};
    launch.cwd = dir.path();
    testing_support::PtyProgram run(launch);
    ASSERT_TRUE(run.WaitForShown("frames"));
    run.Type("\x03");
    EXPECT_EQ(run.Wait(), 130);
    EXPECT_TRUE(run.shown().ends_with("\r\033[K")) << run.shown();
    EXPECT_FALSE(fs::exists(dir.path() / "cut.mkv"));
  }
}

// A named pipe is written straight through (there is nothing to rename), so
// a player can take the recording as it is made; one that stops reading
// early took what it wanted.
TEST(RecordPipes, IntoANamedPipeAsTheShowPlays) {
  TempDir dir;
  fs::copy_file(fs::path(ZUNK_SOURCE_DIR) / "assets/zunk.mod", dir.path() / "zunk.mod");
  RunResult whole = RunIn({"/bin/sh", "-c",
                           "mkfifo show.wav && { cat show.wav > copy.wav & } && sleep 0.2 && "
                           "exec \"$0\" --trace show.trace --record show.wav",
                           ZUNK_PROGRAM},
                          dir.path());
  EXPECT_EQ(whole.exit_code, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  double length = RetraceSeconds(ReadTrace(dir.path() / "show.trace").retraces);
  EXPECT_NEAR(static_cast<double>(DecodedLeft(dir.path() / "copy.wav").size()) / 48000, length,
              kFramePeriod);

  RunResult early = RunIn({"/bin/sh", "-c",
                           "mkfifo show.mkv && { head -c 100000 show.mkv > /dev/null & } && "
                           "sleep 0.2 && exec \"$0\" --record show.mkv",
                           ZUNK_PROGRAM},
                          dir.path());
  EXPECT_EQ(early.exit_code, 0) << early.err;
  EXPECT_EQ(early.err, "");
}

}  // namespace
