/*
 * Makes a ring from any thread visible to poll() as a readable eventfd, so one call sleeps on it
 * and on the window system's descriptor. Ring adds one to the counter and Wait reads it back to
 * zero. A ring made before the wait therefore ends it at once, and several rings before one wait
 * count as one.
 */
#include "host/desktop/window/bell.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace host {

struct Bell::State {
  int fd = -1;
};

Bell::Bell() : state_(std::make_unique<State>()) {
  state_->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (state_->fd < 0) throw std::runtime_error("cannot create the window's wake-up");
}

Bell::~Bell() {
  close(state_->fd);
}

void Bell::Ring() {
  uint64_t one = 1;
  // Only a full counter can refuse, and a full counter is rung already.
  [[maybe_unused]] ssize_t n = write(state_->fd, &one, sizeof one);
}

Bell::Woke Bell::Wait(int other, std::chrono::steady_clock::time_point deadline) {
  using std::chrono::steady_clock;
  const int fd = state_->fd;
  pollfd fds[2] = {{fd, POLLIN, 0}, {other, POLLIN, 0}};
  const nfds_t count = other >= 0 ? 2 : 1;
  for (;;) {
    int timeout = -1;
    if (deadline != steady_clock::time_point::max()) {
      auto left = deadline - steady_clock::now();
      // Rounded up: a wait that ends before its deadline would only come back.
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      // With 0.2 ms left this waits 1 ms, and with the deadline past it only looks. The cap, about
      // 12 days, keeps the value within an int.
      timeout = ms < 0 ? 0 : static_cast<int>(std::min<int64_t>(ms, 1 << 30));
    }
    int ready = poll(fds, count, timeout);
    if (ready < 0 && errno == EINTR) continue;
    Woke woke;
    if (ready <= 0) return woke;
    if (fds[0].revents != 0) {
      uint64_t rings = 0;
      [[maybe_unused]] ssize_t n = read(fd, &rings, sizeof rings);
      woke.rung = true;
    }
    // A hang-up or error counts too, not only data.
    woke.other = count > 1 && fds[1].revents != 0;
    return woke;
  }
}

}  // namespace host
