/*
 * Runs a program on a pseudo terminal and lets a test drive it from the master side. The
 * constructor forks, and StartChild sets up the session, descriptors, signals and environment
 * before the exec. From then on output is gathered only while a waiting method runs: Pump and Wait
 * move ready bytes through ReadReady into shown_ and trace_buffer_, and TakeTraceLines cuts the
 * latter into lines. status_ stays negative until Wait has reaped the child, which tells the
 * destructor whether there is still a process to kill.
 */
#include "pty_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSanitizerOptions[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

bool Sanitized() {
  return std::any_of(std::begin(kSanitizerOptions), std::end(kSanitizerOptions),
                     [](const char* name) { return std::getenv(name) != nullptr; });
}

// The sanitizers' options with their output sent to files in `folder`.
void LogSanitizersTo(const std::filesystem::path& folder) {
  // All three variables are set, even if just one was before. "a=1" becomes
  // "a=1:log_path=<folder>/report"; earlier options are kept.
  for (const char* name : kSanitizerOptions) {
    const char* options = std::getenv(name);
    std::string with_log = options ? std::string(options) + ":" : std::string();
    with_log += "log_path=" + (folder / "report").string();
    setenv(name, with_log.c_str(), 1);
  }
}

[[noreturn]] void StartChild(const PtyLaunch& launch, int slave, int trace_write,
                             const std::filesystem::path& sanitizer_log) {
  // Starts a new session with the slave as controlling terminal and as descriptors 0 to 2, so the
  // /dev/null replacement of 0 has to come after it.
  if (login_tty(slave) != 0) _exit(126);
  if (launch.stdin_from_null) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(null);
  }
  if (trace_write >= 0) {
    dup2(trace_write, 3);
    // If the pipe already is descriptor 3, dup2 changes nothing and closing it would lose the
    // trace.
    if (trace_write != 3) close(trace_write);
  }
  // Blocked and ignored signals survive an exec. Clearing the mask keeps the test's own blocked
  // signals from reaching the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : launch.ignored_signals) signal(sig, SIG_IGN);
  if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
  // Comes after launch.env, so that log_path is also added to sanitizer options the test itself
  // passes.
  if (!sanitizer_log.empty()) LogSanitizersTo(sanitizer_log);
  std::vector<char*> argv;
  for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Appends what `fd` has ready; closes it (and sets it to -1) at its end.
void ReadReady(int& fd, std::string& to) {
  char buf[4096];
  // The descriptors are non-blocking: EAGAIN means nothing is there yet, and leaves fd open.
  ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    to.append(buf, static_cast<size_t>(n));
  } else if (n == 0 || errno != EAGAIN) {
    close(fd);  // the end; on a terminal whose program has gone, EIO
    fd = -1;
  }
}

}  // namespace

PtyProgram::PtyProgram(const PtyLaunch& launch) {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty");
  }
  // The folder is made before the fork, so the child can name it in its options and the parent can
  // read it later.
  if (Sanitized()) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "zunk-sanitizer-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp");
    sanitizer_log_ = folder;
  }
  int trace_pipe[2] = {-1, -1};
  if (launch.trace_pipe && pipe(trace_pipe) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    if (trace_pipe[0] >= 0) close(trace_pipe[0]);
    StartChild(launch, slave_, trace_pipe[1], sanitizer_log_);
  }
  // The child must hold the only write end: Wait returns a status only once trace_ has reached its
  // end, which an open copy here would prevent.
  if (trace_pipe[1] >= 0) close(trace_pipe[1]);
  trace_ = trace_pipe[0];
  for (int fd : {master_, trace_}) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

PtyProgram::~PtyProgram() {
  // Only an unreaped child is signalled; after Wait has collected it, the process id may belong to
  // another process.
  if (status_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, trace_}) {
    if (fd >= 0) close(fd);
  }
  // Runs after the program is dead, so its reports are no longer being written.
  CheckSanitizerLog();
}

void PtyProgram::CheckSanitizerLog() {
  if (sanitizer_log_.empty()) return;
  for (const auto& entry : std::filesystem::directory_iterator(sanitizer_log_)) {
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    // Marks an error as opposed to a mere warning. ADD_FAILURE does not return or throw, so it can
    // be used on the way out of the destructor.
    bool error = report.find("ERROR: ") != std::string::npos ||
                 report.find("runtime error:") != std::string::npos;
    if (error) ADD_FAILURE() << "the sanitizers reported, in " << entry.path() << ":\n" << report;
  }
  std::error_code ignored;
  std::filesystem::remove_all(sanitizer_log_, ignored);
}

void PtyProgram::Type(std::string_view keys) {
  // The master is non-blocking, so a full terminal input gives a short write or an error; both
  // throw, as does a master already closed.
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing on the terminal failed");
  }
}

void PtyProgram::Signal(int sig) {
  kill(pid_, sig);
}

void PtyProgram::Pump(Timeout wait) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {trace_, POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(wait.count())) <= 0) return;
  // Any event counts, not just POLLIN, so that a hangup reaches ReadReady and closes the
  // descriptor. Each call reads at most 4096 bytes from each.
  if (fds[0].revents != 0) ReadReady(master_, shown_);
  if (fds[1].revents != 0) ReadReady(trace_, trace_buffer_);
}

bool PtyProgram::WaitForShown(std::string_view text, Timeout timeout) {
  auto deadline = Clock::now() + timeout;
  // Searches everything shown since the start, so text that appeared before the call succeeds at
  // once.
  while (shown_.find(text) == std::string::npos) {
    if (Clock::now() >= deadline || master_ < 0) return false;
    Pump(Timeout(10));
  }
  return true;
}

bool PtyProgram::WaitForRawMode(Timeout timeout) {
  auto deadline = Clock::now() + timeout;
  while ((Settings().c_lflag & ICANON) != 0) {
    if (Clock::now() >= deadline) return false;
    // Pumping instead of sleeping keeps the program from stalling on a full terminal or trace
    // pipe.
    Pump(Timeout(5));
  }
  return true;
}

// Removes up to `n` complete lines from the buffer and counts them. With "a\nb\nc" and n = 5 it
// returns a and b, at ends at 4, and "c" stays until its newline arrives.
std::vector<std::string> PtyProgram::TakeTraceLines(size_t n) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; lines.size() < n && (end = trace_buffer_.find('\n', at)) != std::string::npos;
       at = end + 1) {
    lines.push_back(trace_buffer_.substr(at, end - at));
  }
  trace_buffer_.erase(0, at);
  trace_lines_ += lines.size();
  return lines;
}

std::vector<std::string> PtyProgram::ReadTrace(size_t n, Timeout timeout) {
  auto deadline = Clock::now() + timeout;
  std::vector<std::string> lines = TakeTraceLines(n);
  while (lines.size() < n && trace_ >= 0 && Clock::now() < deadline) {
    Pump(Timeout(10));
    // Asks just for what is missing, so further lines stay buffered for the next call.
    auto more = TakeTraceLines(n - lines.size());
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

int PtyProgram::Wait(Timeout timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    // The status is collected once; later calls skip waitpid and reuse status_.
    if (status_ < 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The terminal stays open on our side: once the program has gone, what
    // it showed is all there is.
    for (pollfd p{master_, POLLIN, 0}; status_ >= 0 && master_ >= 0 && poll(&p, 1, 0) > 0;) {
      ReadReady(master_, shown_);
    }
    // An exit alone is not enough: the trace must have ended too. Without a trace pipe, trace_ is
    // -1 from the start.
    if (status_ >= 0 && trace_ < 0) break;
    // The program is left running, so Wait can be called again; otherwise the destructor kills it.
    if (Clock::now() >= deadline) return -1;
    Pump(Timeout(10));
    // The lines are thrown away but still counted in trace_lines_, so a long trace does not pile
    // up in memory.
    TakeTraceLines(SIZE_MAX);
  }
  TakeTraceLines(SIZE_MAX);
  return status_;
}

termios PtyProgram::Settings() const {
  termios now{};
  // Asks through the slave, which this object keeps open, so the answer does not depend on the
  // program being alive.
  tcgetattr(slave_, &now);
  return now;
}

bool SameSettings(const termios& a, const termios& b) {
  // Compares the four flag words and all control characters field by field; line speeds are not
  // looked at.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

}  // namespace testing_support
