// The desktop's console of the device menu: text to standard output, keys
// from standard input. On a terminal the keys are read raw (one key, no Enter,
// no echo); otherwise the bytes of the input are the keys. The terminal is
// put back as it was before any other output, on every way out of a read,
// and when the object goes.
#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

#include "host/sound/console.h"

namespace host {

class Terminal : public Console {
 public:
  // `wake_fd` becomes readable when a signal asks the program to end
  // (SignalWakeFd()); -1 for none.
  Terminal(int in_fd, int out_fd, int wake_fd);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Write(std::string_view text) override;
  // The next key, or nullopt at the end of input (Ctrl-D on a terminal).
  // Throws machine::Halt with the signal's exit code when a signal arrives
  // while it waits.
  std::optional<char> ReadKey() override;

 private:
  void EnterRaw();
  void Restore();
  [[noreturn]] void Interrupted();

  int in_fd_;
  int out_fd_;
  int wake_fd_;
  bool is_terminal_;
  bool raw_ = false;
  termios saved_{};
};

}  // namespace host
