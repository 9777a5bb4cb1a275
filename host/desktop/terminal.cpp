/*
 * Prints the menu's text and waits for single keys, with a terminal switched to raw mode only once
 * a key is wanted. ReadKey leaves raw mode on after returning a key; the next Write, the
 * destructor or an arriving signal puts the saved settings back. A signal ends the wait by
 * throwing machine::Halt, so the caller unwinds instead of getting a key.
 */
#include "host/desktop/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/base/exit_codes.h"
#include "host/desktop/signals.h"
#include "machine/board.h"

namespace host {
namespace {

constexpr char kEndOfTransmission = 0x04;  // Ctrl-D

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed or full console loses the menu, not the show
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd, int wake_fd)
    : in_fd_(in_fd), out_fd_(out_fd), wake_fd_(wake_fd), is_terminal_(isatty(in_fd) == 1) {}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Write(std::string_view text) {
  Restore();
  // Text still buffered in stdio has to come out before bytes written straight to the descriptor.
  std::fflush(stdout);
  WriteAll(out_fd_, text);
}

std::optional<char> Terminal::ReadKey() {
  if (is_terminal_) EnterRaw();
  for (;;) {
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if ((fds[1].revents & POLLIN) != 0 || PendingSignalExit() != 0) Interrupted();
    // Without this test a closed descriptor would make poll() return at once forever, since the
    // next line ignores POLLNVAL.
    if ((fds[0].revents & POLLNVAL) != 0) return std::nullopt;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char key = 0;
    ssize_t n = read(in_fd_, &key, 1);
    if (n == 1) {
      // Raw mode delivers Ctrl-D as a plain byte instead of an end of input; from a pipe the same
      // byte is a key.
      if (is_terminal_ && key == kEndOfTransmission) return std::nullopt;
      return key;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return std::nullopt;
  }
}

void Terminal::EnterRaw() {
  // Saving again while already raw would overwrite the user's settings with the raw ones.
  if (raw_ || tcgetattr(in_fd_, &saved_) != 0) return;
  termios raw = saved_;
  // Signals stay on: Ctrl-C ends the program through the signal watcher.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_ = tcsetattr(in_fd_, TCSANOW, &raw) == 0;
}

void Terminal::Restore() {
  if (!raw_) return;
  tcsetattr(in_fd_, TCSANOW, &saved_);
  raw_ = false;
}

void Terminal::Interrupted() {
  Restore();
  WriteAll(out_fd_, "\n");  // the shell's prompt on a line of its own
  int code = PendingSignalExit();
  throw machine::Halt{code != 0 ? code : kExitInterrupted, {}};
}

}  // namespace host
