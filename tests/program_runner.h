// Runs the program under test as a user would: in a folder, with arguments,
// standard input and environment of the test's choosing, and a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RunOptions {
  std::filesystem::path cwd;               // empty: the test's own
  std::optional<std::string> stdin_data;   // empty: /dev/null
  std::map<std::string, std::string> env;  // added to (or replacing) the test's
  std::vector<std::string> unset_env;      // removed from it
  std::chrono::seconds timeout{120};
};

struct RunResult {
  int exit_code = -1;  // 128 + N when ended by signal N
  bool timed_out = false;
  std::string out, err;
};

RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// A user without privileges, for the tests that need file permissions to
// hold: "nobody" through setpriv when the tests run as root, the test's own
// user otherwise.
struct Unprivileged {
  std::vector<std::string> prefix;  // put before a command line; empty if not root
  uid_t uid;
  gid_t gid;
};
// nullopt, with the reason in `why`, when root cannot become nobody here.
std::optional<Unprivileged> UnprivilegedUser(std::string* why);

// A fresh empty folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
