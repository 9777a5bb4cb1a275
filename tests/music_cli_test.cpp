// The music as a user of the program meets it: the --device option, the
// module file in the current directory, and a show that is the same picture
// for picture whether music plays or not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

// Puts ZUNK_PROGRAM first in the argument list and runs it in `cwd`, which matters because both
// zunk.mod and the relative --trace name are resolved there. The time limit turns a hang, such as
// a blocking open, into a result the tests can check.
RunResult Zunk(std::vector<std::string> args, const fs::path& cwd) {
  args.insert(args.begin(), ZUNK_PROGRAM);
  testing_support::RunOptions options;
  options.cwd = cwd;
  options.timeout = std::chrono::seconds(60);
  return testing_support::RunProgram(args, options);
}

// Counts newline characters, so a message counts as one line only if it ends in a newline.
size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The trace split into its frames and its music remarks (tick dropped).
struct Trace {
  std::vector<std::string> frames, music;
};

// Frame lines lose their second field, the tick, so two runs compare equal even if their timing
// differs. Remarks keep theirs: the first two characters go and the rest stays, as in "0 music
// start zunk.mod". A file that cannot be read gives an empty trace.
Trace ReadTrace(const fs::path& path) {
  Trace trace;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) {
      std::istringstream f(line);
      std::string k, t, fb, dac;
      f >> k >> t >> fb >> dac;
      trace.frames.push_back(k + " " + fb + " " + dac);
    } else if (auto at = line.find(" music "); at != std::string::npos) {
      trace.music.push_back(line.substr(2, at - 2) + line.substr(at));
    }
  }
  return trace;
}

TEST(MusicOptions, DeviceLetterOutsideTheMenuIsAUsageError) {
  TempDir dir;
  // c is a single lower-case letter like p, which the last test uses with success, yet here it is
  // refused too: the form of the letter is not enough.
  for (const char* letter : {"q", "A", "ab", "", "1", "c"}) {
    RunResult r = Zunk({"--headless", "--device", letter}, dir.path());
    EXPECT_EQ(r.exit_code, 2) << letter;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("--device"), std::string::npos) << r.err;
  }
  EXPECT_NE(Zunk({"--help"}, dir.path()).out.find("--device"), std::string::npos);
}

TEST(MusicFile, AnythingButAModuleLeavesTheShowSilentWithOneLine) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"missing", [](const fs::path&) {}, "zunk.mod was not found in the current directory"},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
      {"named pipe", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }, "is a named pipe"},
      {"too short", [](const fs::path& p) { std::ofstream(p) << std::string(2000, '\0'); },
       "where its header asks for"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    c.make(dir.path() / "zunk.mod");
    RunResult r = Zunk({"--headless", "--seed", "3"}, dir.path());
    EXPECT_FALSE(r.timed_out) << c.what;
    // Trouble with the music never becomes the program's failure: the exit code stays 0 and the
    // notice on stderr is the only sign.
    EXPECT_EQ(r.exit_code, 0) << c.what << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_TRUE(r.err.starts_with("zunk: zunk.mod ")) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("without music"), std::string::npos) << r.err;
  }
}

TEST(MusicShow, TheSamePicturesWithMusicWithoutItAndWithNoSound) {
  TempDir with, without;
  fs::copy_file(ZUNK_SOURCE_DIR "/assets/zunk.mod", with.path() / "zunk.mod");
  RunResult played = Zunk({"--headless", "--seed", "5", "--trace", "t"}, with.path());
  RunResult no_sound =
      Zunk({"--headless", "--seed", "5", "--device", "p", "--trace", "p"}, with.path());
  // Both runs may name their trace t because they run in different folders. This run's stderr is
  // not compared with "", since the missing module is reported there.
  RunResult silent = Zunk({"--headless", "--seed", "5", "--trace", "t"}, without.path());
  ASSERT_EQ(played.exit_code, 0) << played.err;
  ASSERT_EQ(no_sound.exit_code, 0) << no_sound.err;
  ASSERT_EQ(silent.exit_code, 0) << silent.err;
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(no_sound.err, "") << "no sound was chosen: nothing to report";
  Trace a = ReadTrace(with.path() / "t"), b = ReadTrace(with.path() / "p"),
        c = ReadTrace(without.path() / "t");
  // Without a minimum, two empty traces would count as the same show.
  ASSERT_GT(a.frames.size(), 4588u);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.frames, c.frames);
  // Started right after the mode set; the fade's first and last steps; the
  // stop, all on the finale's ticks.
  ASSERT_EQ(a.music.size(), 4u);
  EXPECT_EQ(a.music[0], "0 music start zunk.mod");
  EXPECT_TRUE(a.music[1].ends_with(" music volumes 255 255 255 255")) << a.music[1];
  EXPECT_TRUE(a.music[2].ends_with(" music volumes 0 0 0 0")) << a.music[2];
  EXPECT_TRUE(a.music[3].ends_with(" music stop")) << a.music[3];
  // Between the first and the last step: 255 waits of 10 ms and the frames.
  uint64_t first = std::stoull(a.music[1]), last = std::stoull(a.music[2]);
  // At 25175 ticks per ms the waits alone take 64,196,250 ticks, or 2.55 s. The upper limit adds
  // 91,236,800 ticks for the frames, about 6.17 s in all.
  EXPECT_GE(last - first, 255u * 10 * 25175);
  EXPECT_LT(last - first, 255u * 10 * 25175 + 127u * 2 * 359200);
  // The module was in the folder for this run as well, so it is the choice of p that keeps the
  // trace free of music remarks.
  EXPECT_TRUE(b.music.empty());
}

}  // namespace
