/*
 * Starts a program in a forked child, feeds it through a pipe, and collects its output and error
 * through two more until both end or the deadline passes. UnprivilegedUser builds on this runner:
 * it tries its own setpriv command line once before handing it out as a prefix for later runs.
 * TempDir ties a fresh folder's life to an object.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace testing_support {

RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options) {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) || pipe(err_pipe) || pipe(in_pipe)) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.stdin_data) {
      dup2(in_pipe[0], 0);
    } else {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
    }
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The child must drop its copy of in_pipe[1] too: while it held a write end of its own
    // standard input, it would never read an end there.
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
      close(fd);
    // Removal comes first, so a name in both unset_env and env ends up set.
    for (const auto& name : options.unset_env) unsetenv(name.c_str());
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so args[0] must be a path; a relative one is resolved after the
    // chdir above.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With a write end still open here, the reads below would never see the end of the output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
  if (options.stdin_data) {
    // Small inputs only: the pipe buffer holds them without a reader.
    [[maybe_unused]] auto n =
        write(in_pipe[1], options.stdin_data->data(), options.stdin_data->size());
  }
  close(in_pipe[1]);

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + options.timeout;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // Nothing ready, or an interrupted poll, goes back to the deadline check. poll skips entries
    // whose fd is -1.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A pipe whose writers are gone may report POLLHUP alone; the read then returns 0 and the
      // entry is closed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? result.out : result.err).append(buf, n);
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed at the deadline gives 128 + 9 = 137, with timed_out set.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

namespace {

// The program `name` as found on PATH, or empty.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  // For "/a:/b" the pieces start at 0 and 3; at then becomes 6, past the size of 5, and the loop
  // ends.
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = std::min(dirs.find(':', at), dirs.size());
    std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

}  // namespace

std::optional<Unprivileged> UnprivilegedUser(std::string* why) {
  if (geteuid() != 0) return Unprivileged{{}, geteuid(), getegid()};
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) {
    *why = "the system has no user \"nobody\"";
    return std::nullopt;
  }
  std::string setpriv = OnPath("setpriv");
  if (setpriv.empty()) {
    *why = "setpriv (util-linux) is not installed";
    return std::nullopt;
  }
  Unprivileged user{{setpriv, "--reuid=" + std::to_string(nobody->pw_uid),
                     "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"},
                    nobody->pw_uid,
                    nobody->pw_gid};
  // Being installed is not enough: the switch of user can still be refused, so a harmless command
  // is run through it first.
  std::vector<std::string> probe = user.prefix;
  probe.push_back("/bin/true");
  if (RunProgram(probe).exit_code != 0) {
    *why = "setpriv cannot switch to nobody here";
    return std::nullopt;
  }
  return user;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so the string is both template and result.
  std::string pattern = (std::filesystem::temp_directory_path() / "zunk-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
