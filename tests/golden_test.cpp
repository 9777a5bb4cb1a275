// The golden run: the whole show with seed 1, frame by frame, against the
// trace recorded when it was last reviewed. A difference is a changed
// picture; if it is meant, rewrite the file with tools/regen-golden and
// review the diff.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

std::vector<std::string> FrameLines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) lines.push_back(line);
  }
  return lines;
}

TEST(GoldenRun, SeedOneShowsWhatItShowedWhenReviewed) {
  testing_support::TempDir dir;
  testing_support::RunOptions options;
  options.cwd = dir.path();
  auto r = testing_support::RunProgram(
      {ZUNK_PROGRAM, "--headless", "--seed", "1", "--trace", "show.trace"}, options);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream golden_file(std::string(ZUNK_SOURCE_DIR) + "/tests/golden/seed-1.trace");
  std::ifstream run_file(dir.path() / "show.trace");
  auto golden = FrameLines(golden_file);
  auto run = FrameLines(run_file);
  ASSERT_FALSE(golden.empty());
  ASSERT_EQ(run.size(), golden.size());
  for (size_t i = 0; i < golden.size(); ++i) {
    ASSERT_EQ(run[i], golden[i]) << "first difference at retrace " << i;
  }
}

}  // namespace
