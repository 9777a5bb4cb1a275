// The module file is the show's one outside input. Whatever "zunk.mod" turns
// out to be, the program runs its whole show with the same pictures as a run
// without music, plays it only when it is as long as its header says, says at
// most one line about anything else, and ends with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "mod_builder.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

constexpr size_t kHeader = 1084;
constexpr const char* kSeed = "4242";

// The layout's rule, written out here so that the program's own reading of
// it is checked: the header, one pattern per number up to the highest entry
// of the whole order table, then every sample's length in words, twice.
size_t LengthTheHeaderAsksFor(const Bytes& header) {
  uint8_t highest = *std::max_element(header.begin() + 952, header.begin() + 1080);
  size_t length = kHeader + 1024 * (highest + size_t{1});
  for (int s = 0; s < 31; ++s) {
    size_t at = testing_support::SampleFieldAt(s, 22);
    length += 2 * size_t(header[at] << 8 | header[at + 1]);
  }
  return length;
}

const Bytes& OurModule() {
  static const Bytes module = testing_support::ReadFile(ZUNK_SOURCE_DIR "/assets/zunk.mod");
  return module;
}

void PutWord(Bytes& m, size_t at, uint16_t value) {
  m[at] = static_cast<uint8_t>(value >> 8);
  m[at + 1] = static_cast<uint8_t>(value);
}

Bytes Random(size_t n) {
  std::mt19937 generator(1984);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

// Our module with `change` made to it.
Bytes Changed(const std::function<void(Bytes&)>& change) {
  Bytes m = OurModule();
  change(m);
  return m;
}

Bytes Cut(size_t size) {
  return Changed([&](Bytes& m) { m.resize(size); });
}

Bytes EveryLength(uint16_t words) {
  return Changed([&](Bytes& m) {
    for (int s = 0; s < 31; ++s) PutWord(m, testing_support::SampleFieldAt(s, 22), words);
  });
}

// 256 patterns and 31 samples of 65,535 words: the longest a header can ask for.
Bytes Largest() {
  Bytes m = EveryLength(0xFFFF);
  m[952 + 127] = 255;
  m.resize(kHeader + 256 * 1024 + 31 * 131070, 0);
  return m;
}

enum class Music { kPlays, kSilent };

struct Case {
  std::string name;
  std::function<void(const fs::path& file)> make;
  Music music;
  std::string says;  // in the one line of a silent run
  // The bytes decide, by the length rule (else the kind of file does).
  bool by_length = true;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::function<void(const fs::path&)> File(std::function<Bytes()> bytes) {
  return [bytes](const fs::path& file) { testing_support::WriteFile(file, bytes()); };
}

std::vector<Case> Cases() {
  const std::string too_short = "where its header asks for";
  const std::string no_header = "fewer than the 1,084 of a module header";
  auto silent = [](std::string name, std::function<void(const fs::path&)> make, std::string says) {
    return Case{std::move(name), std::move(make), Music::kSilent, std::move(says), false};
  };
  return {
      silent(
          "Missing", [](const fs::path&) {}, "was not found in the current directory"),
      {"Empty", File([] { return Bytes{}; }), Music::kSilent, "it has 0 bytes, " + no_header},
      {"OneByte", File([] { return Bytes{'M'}; }), Music::kSilent, "it has 1 byte, " + no_header},
      {"CutInsideTheHeader", File([] { return Cut(600); }), Music::kSilent, no_header},
      {"CutInsideThePatterns", File([] { return Cut(kHeader + 3 * 1024 + 512); }), Music::kSilent,
       too_short},
      {"CutInsideTheSampleData", File([] { return Cut(OurModule().size() - 4000); }),
       Music::kSilent, too_short},
      {"ExactlyAsLongAsItsHeaderSays", File([] { return OurModule(); }), Music::kPlays, ""},
      {"OneByteLonger", File([] { return Changed([](Bytes& m) { m.push_back(0x55); }); }),
       Music::kPlays, ""},
      // A tag other readers take for eight channels.
      {"TagOtherThanMK",
       File([] { return Changed([](Bytes& m) { std::copy_n("8CHN", 4, &m[1080]); }); }),
       Music::kPlays, ""},
      // An entry past the song's length still counts.
      {"OrdersImplyMorePatternsThanTheFileHolds",
       File([] { return Changed([](Bytes& m) { m[952 + 127] = 99; }); }), Music::kSilent,
       too_short},
      {"SampleLengthsThatOverflow", File([] { return EveryLength(0xFFFF); }), Music::kSilent,
       too_short},
      {"TheLargestModuleAHeaderCanAskFor", File(Largest), Music::kPlays, ""},
      {"LoopsBeyondTheSampleEnd", File([] {
         return Changed([](Bytes& m) {
           for (int s = 0; s < 31; ++s) {
             PutWord(m, testing_support::SampleFieldAt(s, 26), 0xFFF0);
             PutWord(m, testing_support::SampleFieldAt(s, 28), 0xFFFF);
           }
         });
       }),
       Music::kPlays, ""},
      {"RandomPatternsAndSamplesUnderAGoodHeader", File([] {
         return Changed([](Bytes& m) {
           Bytes noise = Random(m.size() - kHeader);
           std::copy(noise.begin(), noise.end(), m.begin() + kHeader);
         });
       }),
       Music::kPlays, ""},
      {"RandomBytes", File([] { return Random(65536); }), Music::kSilent, too_short},
      // The module, then a hole up to a terabyte: only the module may be read.
      {"FarLargerThanAnyModule",
       [](const fs::path& file) {
         testing_support::WriteFile(file, OurModule());
         ASSERT_EQ(truncate(file.c_str(), off_t{1} << 40), 0) << std::strerror(errno);
       },
       Music::kPlays, ""},
      {"SymlinkToAModule",
       [](const fs::path& file) {
         testing_support::WriteFile(file.parent_path() / "elsewhere.mod", OurModule());
         fs::create_symlink("elsewhere.mod", file);
       },
       Music::kPlays, ""},
      silent(
          "Directory", [](const fs::path& file) { fs::create_directory(file); }, "is a directory"),
      silent(
          "Fifo", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
          "is a named pipe"),
      silent(
          "SymlinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
          "is a device"),
      silent(
          "DanglingSymlink", [](const fs::path& file) { fs::create_symlink("gone.mod", file); },
          "was not found"),
      silent(
          "WithoutReadPermission",
          [](const fs::path& file) {
            testing_support::WriteFile(file, OurModule());
            fs::permissions(file, fs::perms::none);
          },
          "could not be read (Permission denied)"),
  };
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct Trace {
  std::vector<std::string> frames;  // "k fb dac"
  std::string remarks;
};

Trace ReadTrace(const fs::path& path) {
  Trace trace;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) {
      trace.remarks += line + "\n";
      continue;
    }
    std::istringstream fields(line);
    std::string k, t, fb, dac;
    fields >> k >> t >> fb >> dac;
    trace.frames.push_back(k + " " + fb + " " + dac);
  }
  return trace;
}

RunResult Show(const fs::path& dir, std::vector<std::string> args = {ZUNK_PROGRAM}) {
  for (const char* a : {"--headless", "--seed", kSeed, "--trace", "show.trace"}) {
    args.emplace_back(a);
  }
  testing_support::RunOptions options;
  options.cwd = dir;
  options.timeout = std::chrono::seconds(60);
  return testing_support::RunProgram(args, options);
}

// The pictures of a run without any module, for the same seed.
const std::vector<std::string>& SilentFrames() {
  static const std::vector<std::string> frames = [] {
    TempDir dir;
    RunResult r = Show(dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return ReadTrace(dir.path() / "show.trace").frames;
  }();
  return frames;
}

// Whether the file now in place is a module by the length rule.
bool LongEnough(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Bytes header(kHeader);
  in.read(reinterpret_cast<char*>(header.data()), kHeader);
  if (in.gcount() < std::streamsize(kHeader)) return false;
  return fs::file_size(file) >= LengthTheHeaderAsksFor(header);
}

class HostileModule : public testing::TestWithParam<Case> {};

TEST_P(HostileModule, TheWholeShowRunsAndPlaysOnlyWhatIsLongEnough) {
  const Case& c = GetParam();
  TempDir dir;
  fs::path file = dir.path() / "zunk.mod";
  c.make(file);
  if (c.by_length) {
    ASSERT_EQ(LongEnough(file), c.music == Music::kPlays) << "the fixture is not what it says";
  }
  std::vector<std::string> program = {ZUNK_PROGRAM};
  if (c.name == "WithoutReadPermission") {
    std::string why;
    auto user = testing_support::UnprivilegedUser(&why);
    if (!user) GTEST_SKIP() << "cannot run the program without root's right to read: " << why;
    ASSERT_EQ(chown(dir.path().c_str(), user->uid, user->gid), 0);
    program = user->prefix;
    program.push_back(ZUNK_PROGRAM);
    // A build tree the user cannot reach: a copy of the program it can.
    std::vector<std::string> version = program;
    version.push_back("--version");
    if (testing_support::RunProgram(version).exit_code != 0) {
      fs::copy_file(ZUNK_PROGRAM, dir.path() / "zunk");
      program.back() = (dir.path() / "zunk").string();
    }
  }

  RunResult r = Show(dir.path(), program);
  ASSERT_FALSE(r.timed_out) << "hung";
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Trace trace = ReadTrace(dir.path() / "show.trace");
  EXPECT_EQ(trace.frames, SilentFrames()) << "the music changed the pictures";
  if (c.music == Music::kPlays) {
    EXPECT_EQ(r.err, "");
    EXPECT_NE(trace.remarks.find("music start zunk.mod"), std::string::npos) << trace.remarks;
    EXPECT_NE(trace.remarks.find("music stop"), std::string::npos) << trace.remarks;
  } else {
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_TRUE(r.err.starts_with("zunk: zunk.mod ")) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("; the show ran without music\n")) << r.err;
    EXPECT_EQ(trace.remarks.find("music start"), std::string::npos) << trace.remarks;
  }
}

INSTANTIATE_TEST_SUITE_P(AsZunkMod, HostileModule, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
