#include "host/desktop/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "host/base/exit_codes.h"
#include "machine/board.h"

namespace host {
namespace {

// The signals that end the program, and the exit code each asks for.
struct Watched {
  int signal;
  int exit_code;
};
constexpr Watched kWatched[] = {
    {SIGINT, kExitInterrupted},
    {SIGTERM, kExitTerminated},
    {SIGHUP, kExitHangup},  // the terminal closed
};

int ExitCodeOf(int sig) {
  for (const auto& w : kWatched) {
    if (w.signal == sig) return w.exit_code;
  }
  return kExitInterrupted;
}

// A signal ignored when the program started (nohup, trap '' INT) stays
// ignored: Linux queues a blocked signal even when its action is SIG_IGN,
// so blocking it for the watcher would bring it back.
bool Ignored(int sig) {
  struct sigaction action {};
  return sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

std::atomic<int> pending{0};
int wake_pipe[2] = {-1, -1};
std::mutex callbacks_mutex;
std::vector<std::function<void(int)>> callbacks;

void Watch(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    int code = ExitCodeOf(sig);
    int expected = 0;
    pending.compare_exchange_strong(expected, code);
    machine::RequestHalt(pending.load());
    char byte = 1;
    [[maybe_unused]] auto n = write(wake_pipe[1], &byte, 1);
    std::lock_guard lock(callbacks_mutex);
    for (auto& callback : callbacks) callback(pending.load());
  }
}

}  // namespace

void StartSignalWatcher() {
  if (wake_pipe[0] >= 0) return;
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  sigset_t set;
  sigemptyset(&set);
  for (const auto& w : kWatched) {
    if (!Ignored(w.signal)) sigaddset(&set, w.signal);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A closed pipe on stdout (--trace /dev/stdout | head) is a failed write
  // the output deals with, not a reason to die without cleaning up.
  signal(SIGPIPE, SIG_IGN);
  // So is a file size limit (ulimit -f) that a recording runs into.
  signal(SIGXFSZ, SIG_IGN);
  std::thread(Watch, set).detach();
}

int PendingSignalExit() {
  return pending.load();
}

int SignalWakeFd() {
  return wake_pipe[0];
}

void OnSignal(std::function<void(int)> callback) {
  std::lock_guard lock(callbacks_mutex);
  callbacks.push_back(std::move(callback));
}

}  // namespace host
