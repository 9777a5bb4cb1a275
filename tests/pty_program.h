// The program under test on a pseudo terminal of its own, as started from a
// shell: the terminal is its controlling terminal and its standard input,
// output and error, and it runs in the terminal's foreground, so Ctrl-C typed
// on it is a SIGINT. The test types, reads what is shown, sends signals and
// looks at the terminal's settings, before and after the program.
//
// Under the sanitizers, their output goes to a log of its own rather than the
// terminal, so that warnings (a missing symbolizer, say) cannot change what
// the test reads; a real report in that log fails the test.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct PtyLaunch {
  std::vector<std::string> args;  // args[0] the program
  std::filesystem::path cwd;
  std::map<std::string, std::string> env;  // added to the test's
  bool stdin_from_null = false;            // standard input /dev/null, not the terminal
  std::vector<int> ignored_signals;        // started with these ignored, as nohup does
  // Descriptor 3 is a pipe the test reads (--trace /dev/fd/3): the program
  // cannot run further ahead of the test than the pipe holds.
  bool trace_pipe = false;
};

class PtyProgram {
 public:
  using Timeout = std::chrono::milliseconds;

  explicit PtyProgram(const PtyLaunch& launch);
  ~PtyProgram();  // kills the program if it still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void Type(std::string_view keys);
  void Signal(int sig);
  // Reads the terminal until `text` has been shown; false at the timeout.
  bool WaitForShown(std::string_view text, Timeout timeout = Timeout(20000));
  // Waits until the terminal is out of canonical mode (a key is awaited).
  bool WaitForRawMode(Timeout timeout = Timeout(20000));
  // The next `n` lines of the trace pipe; fewer at its end or the timeout.
  std::vector<std::string> ReadTrace(size_t n, Timeout timeout = Timeout(20000));
  // Reads the terminal and the trace to their ends and the program's exit
  // status: the exit code, 128 + N when killed by signal N, -1 at the timeout.
  int Wait(Timeout timeout = Timeout(60000));

  const std::string& shown() const { return shown_; }
  size_t trace_lines() const { return trace_lines_; }
  // The terminal's settings now (also after the program has gone).
  termios Settings() const;

 private:
  // Takes what is ready on the terminal and the trace, waiting up to `wait`.
  void Pump(Timeout wait);
  std::vector<std::string> TakeTraceLines(size_t n);
  void CheckSanitizerLog();

  int master_ = -1;
  int slave_ = -1;  // held open, so that the terminal outlives the program
  int trace_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string shown_;
  std::string trace_buffer_;
  size_t trace_lines_ = 0;
  std::filesystem::path sanitizer_log_;  // a folder; empty when not sanitized
};

// The settings a program may change and must put back.
bool SameSettings(const termios& a, const termios& b);

}  // namespace testing_support
