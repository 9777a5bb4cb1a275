/*
 * Turns SIGINT and SIGTERM into an orderly halt: a detached thread takes them with sigwait,
 * records an exit code, asks the machine to halt, writes a byte to a pipe and runs the registered
 * callbacks.
 */
#include "host/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "host/options.h"
#include "machine/board.h"

namespace host {
namespace {

std::atomic<int> pending{0};
int wake_pipe[2] = {-1, -1};
std::mutex callbacks_mutex;
std::vector<std::function<void(int)>> callbacks;

void Watch(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    int code = sig == SIGTERM ? kExitTerminated : kExitInterrupted;
    int expected = 0;
    // Only the first signal sets the code: SIGINT followed by SIGTERM stays kExitInterrupted.
    pending.compare_exchange_strong(expected, code);
    machine::RequestHalt(pending.load());
    char byte = 1;
    [[maybe_unused]] auto n = write(wake_pipe[1], &byte, 1);
    // Callbacks run with the mutex held, so one that calls OnSignal would deadlock.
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
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // New threads inherit this mask, so start the watcher before them; a thread with these signals
  // unblocked could receive them instead of sigwait.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A closed pipe on stdout (--trace /dev/stdout | head) is a write error to
  // report, not a reason to die without cleaning up.
  signal(SIGPIPE, SIG_IGN);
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
