// The operating system's seam as the shared code relies on it, in the ways
// another system's implementation would differ: a rename that keeps the old
// file, a file that cannot be opened again while it is being written, a text
// mode that changes bytes, a program that cannot tell its own path. Written
// with the standard library alone, so that it runs on every system the seam
// is built for.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/os/cpu_time.h"
#include "host/os/file_kind.h"
#include "host/os/loaded_module.h"
#include "host/os/pipe_wait.h"
#include "host/os/program_path.h"
#include "host/os/read_file.h"
#include "host/os/terminal.h"
#include "host/os/write_file.h"

namespace {

namespace fs = std::filesystem;
using host::os::FileKind;

// Bytes a text mode would change or stop at: CR LF, a lone LF, Ctrl-Z, NUL.
const std::string kBinary(
    "a\r\nb\nc\x1a"
    "d\0\xff",
    9);

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class OsSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zunk-os-test-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(OsSeam, KindOfTellsAFileADirectoryAndNothing) {
  Write(dir_ / "file", "x");
  struct Case {
    fs::path path;
    FileKind kind;
    bool missing;
  } cases[] = {
      {dir_ / "file", FileKind::kRegular, false},
      {dir_, FileKind::kDirectory, false},
      {dir_ / "nothing", FileKind::kOther, true},
  };
  for (const auto& c : cases) {
    std::error_code error;
    EXPECT_EQ(host::os::KindOf(c.path, error), c.kind) << c.path;
    EXPECT_EQ(error == std::errc::no_such_file_or_directory, c.missing) << c.path << ": " << error;
  }
}

TEST_F(OsSeam, ARegularFileReadsByteForByteAndNothingElseOpens) {
  Write(dir_ / "module", kBinary);
  auto opened = host::os::OpenRegularFile(dir_ / "module");
  ASSERT_TRUE(opened.file) << opened.error.message();
  std::vector<uint8_t> buffer(64);
  size_t got = opened.file->Read(buffer);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got)),
            kBinary);
  EXPECT_EQ(opened.file->Read(buffer), 0u) << "read past the end";

  auto directory = host::os::OpenRegularFile(dir_);
  EXPECT_FALSE(directory.file);
  EXPECT_EQ(directory.kind, FileKind::kDirectory);
  auto missing = host::os::OpenRegularFile(dir_ / "nothing");
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
}

// The recorder's encoder opens the file again by its name while the program
// still holds it open; it is written binary, and each name is new.
TEST_F(OsSeam, ACreatedFileIsNewBinaryAndOpensAgainByName) {
  auto first = host::os::CreateUniqueFile(dir_, ".out.");
  auto second = host::os::CreateUniqueFile(dir_, ".out.");
  ASSERT_NE(first.stream, nullptr) << first.error.message();
  ASSERT_NE(second.stream, nullptr) << second.error.message();
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(first.path.parent_path(), dir_);
  EXPECT_TRUE(first.path.filename().string().starts_with(".out.")) << first.path;

  std::fputs(kBinary.substr(0, 5).c_str(), first.stream);
  std::fflush(first.stream);
  {
    std::ofstream again(first.path, std::ios::binary | std::ios::app);
    ASSERT_TRUE(again) << "the file cannot be opened again while it is open";
    again << "+";
  }
  EXPECT_EQ(Contents(first.path), kBinary.substr(0, 5) + "+");
  std::fclose(first.stream);
  std::fclose(second.stream);
}

TEST_F(OsSeam, ReplaceFilePutsTheNewFileInPlaceOfTheOld) {
  Write(dir_ / "new", "new");
  Write(dir_ / "trace", "old");
  EXPECT_FALSE(host::os::ReplaceFile(dir_ / "new", dir_ / "trace"));
  EXPECT_EQ(Contents(dir_ / "trace"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "new"));

  Write(dir_ / "newer", "newer");
  EXPECT_FALSE(host::os::ReplaceFile(dir_ / "newer", dir_ / "fresh"));
  EXPECT_EQ(Contents(dir_ / "fresh"), "newer");
  EXPECT_TRUE(host::os::ReplaceFile(dir_ / "gone", dir_ / "trace"));
  EXPECT_EQ(Contents(dir_ / "trace"), "new");
}

// A plain file is no terminal (a progress bar would be drawn into it) and
// no pipe whose reader has gone (a failed write would pass as a quiet end).
TEST_F(OsSeam, AFileIsNoTerminalAndNoClosedPipe) {
  FILE* file = std::fopen((dir_ / "file").string().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(host::os::IsTerminal(file));
  EXPECT_EQ(host::os::TerminalColumns(file), std::nullopt);
  EXPECT_FALSE(host::os::ReaderGone(file));
  std::fclose(file);
}

TEST(OsProgram, ProgramPathIsThisTestsOwnFile) {
  auto path = host::os::ProgramPath();
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->is_absolute()) << *path;
  EXPECT_EQ(path->stem(), "os_test");
  EXPECT_TRUE(fs::is_regular_file(*path)) << *path;
}

// The recorder is looked for under this name; the build makes the file.
TEST(OsModule, TheRecorderModuleIsNamedAsTheBuildNamesIt) {
  EXPECT_EQ(host::os::ModuleFileName("zunk-recorder"), ZUNK_RECORDER_FILE);
}

TEST_F(OsSeam, AModuleThatCannotLoadSaysWhyWithoutItsPath) {
  Write(dir_ / "not-a-module", "plain text");
  for (const fs::path& path : {dir_ / "not-a-module", dir_ / "nothing"}) {
    try {
      host::os::LoadedModule module(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const std::runtime_error& e) {
      std::string why = e.what();
      EXPECT_FALSE(why.empty()) << path;
      EXPECT_FALSE(why.starts_with(path.string())) << why;
    }
  }
}

TEST(OsCpu, CpuTimeGrowsWithWork) {
  double before = host::os::ProcessCpuSeconds();
  EXPECT_GE(before, 0.0);
  volatile uint64_t sum = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until) sum = sum + 1;
  EXPECT_GT(host::os::ProcessCpuSeconds(), before);
}

}  // namespace
