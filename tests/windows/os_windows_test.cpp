// The operating system's seam on Windows, where it differs from POSIX: names
// that are devices or the standard streams, a file replaced by a rename, a
// new file that can be opened again while it is written, binary files both
// ways, wide names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/os/file_kind.h"
#include "host/os/program_path.h"
#include "host/os/read_file.h"
#include "host/os/write_file.h"

namespace {

namespace fs = std::filesystem;
using host::os::FileKind;

// Checks the host::os file functions against the real Windows file system and names, mostly
// through return values and by reading files back. Tests that touch the disk use this fixture:
// SetUp gives each test an empty folder of its own under the temporary directory, and TearDown
// deletes it with everything inside. Write and Contents go through the standard streams in binary
// mode, so the bytes compared do not depend on the functions under test. The name table and the
// program path need no folder and are plain tests.
class Folder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zunk-os-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name give the same path again, so whatever an interrupted run left
    // there is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const fs::path& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before a test renames or opens it.
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path folder_;
};

TEST(SpecialNames, DevicesAndStandardStreamsAreWrittenInPlace) {
  struct Case {
    const char* name;
    bool in_place;
  };
  // Case, folder and extension do not hide a device name, but the stem must match whole: "nul.txt"
  // counts, while "nullish" and "com10" are ordinary files.
  const Case cases[] = {
      {"NUL", true},         {"nul.txt", true},     {"some/folder/CON", true},
      {"COM1", true},        {"lpt9.log", true},    {"CONOUT$", true},
      {"//./pipe/x", true},  {"/dev/stdout", true}, {"/dev/stderr", true},
      {"\\\\.\\COM3", true}, {"t.txt", false},      {"console.txt", false},
      {"com10", false},      {"nullish", false},    {"/dev/null", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::os::IsWrittenInPlace(c.name), c.in_place) << c.name;
  }
}

TEST_F(Folder, KindsOfNames) {
  std::error_code error;
  Write(folder_ / "f", "x");
  EXPECT_EQ(host::os::KindOf(folder_ / "f", error), FileKind::kRegular);
  EXPECT_FALSE(error);
  EXPECT_EQ(host::os::KindOf(folder_, error), FileKind::kDirectory);
  EXPECT_EQ(host::os::KindOf("NUL", error), FileKind::kDevice);
  // The test creates no such pipe, so the kind has to come from the name.
  EXPECT_EQ(host::os::KindOf("\\\\.\\pipe\\zunk", error), FileKind::kPipe);
  host::os::KindOf(folder_ / "missing", error);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST_F(Folder, ReplaceFileReplacesAnExistingFile) {
  // The old text is longer on purpose: overwriting it in place without truncating would leave
  // "newer and longer".
  Write(folder_ / "old", "older and longer");
  Write(folder_ / "new", "new");
  EXPECT_FALSE(host::os::ReplaceFile(folder_ / "new", folder_ / "old"));
  EXPECT_EQ(Contents(folder_ / "old"), "new");
  EXPECT_FALSE(fs::exists(folder_ / "new"));
  EXPECT_EQ(host::os::ReplaceFile(folder_ / "gone", folder_ / "old"),
            std::errc::no_such_file_or_directory);
}

TEST_F(Folder, CreatedFilesAreUniqueSharedAndBinary) {
  auto a = host::os::CreateUniqueFile(folder_, ".t.txt.");
  auto b = host::os::CreateUniqueFile(folder_, ".t.txt.");
  ASSERT_FALSE(a.error) << a.error.message();
  ASSERT_FALSE(b.error) << b.error.message();
  EXPECT_NE(a.path, b.path);
  EXPECT_EQ(a.path.parent_path(), folder_);
  EXPECT_TRUE(a.path.filename().string().starts_with(".t.txt."));
  std::fputs("line\n", a.stream);
  // Without the flush the text could still sit in the stream's buffer, and the read by name below
  // would miss it.
  std::fflush(a.stream);
  // Opened again by its name while still open, as FFmpeg does.
  {
    // Append mode keeps what is already written; a plain output stream would truncate the file
    // before Contents reads it.
    std::ofstream again(a.path, std::ios::binary | std::ios::app);
    EXPECT_TRUE(again.is_open());
    EXPECT_EQ(Contents(a.path), "line\n");  // no "\r\n"
  }
  std::fclose(a.stream);
  std::fclose(b.stream);
  EXPECT_FALSE(host::os::CreateUniqueFile(folder_ / "missing", "x").error == std::error_code{});
}

TEST_F(Folder, RegularFilesAreReadByteForByteAndOthersRefused) {
  // The length counts a, CR, LF, b, 0x1A, c, LF. The literal is split because "\x1ac" would be
  // read as one longer hex escape.
  const std::string bytes(
      "a\r\nb\x1a"
      "c\n",
      7);  // Ctrl+Z ends a text-mode read
  fs::path wide = folder_ / fs::path(L"m\u00f6dule \u266a.mod");
  Write(wide, bytes);
  auto opened = host::os::OpenRegularFile(wide);
  ASSERT_TRUE(opened.file) << opened.error.message();
  // The buffer is larger than the 7 bytes expected, so surplus bytes would show after the resize
  // to Read's count.
  std::vector<uint8_t> got(16);
  got.resize(opened.file->Read(got));
  EXPECT_EQ(std::string(got.begin(), got.end()), bytes);

  EXPECT_FALSE(host::os::OpenRegularFile(folder_).file);
  EXPECT_EQ(host::os::OpenRegularFile(folder_).kind, FileKind::kDirectory);
  EXPECT_FALSE(host::os::OpenRegularFile("NUL").file);
  EXPECT_EQ(host::os::OpenRegularFile(folder_ / "missing").error,
            std::errc::no_such_file_or_directory);
}

TEST(ProgramPath, IsThisTestsOwnExecutable) {
  auto path = host::os::ProgramPath();
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->is_absolute());
  EXPECT_EQ(path->filename(), "os_windows_test.exe");
}

}  // namespace
