// The device menu's console on Windows: text to standard output, keys from
// standard input. On a console a key counts when pressed (no Enter, no
// echo); otherwise the bytes of the input are the keys. A request to end
// (console_control.h) while it waits throws machine::Halt with its code.
#pragma once

#include <optional>
#include <string_view>

#include "host/sound/console.h"

namespace host {

class ConsoleMenu : public Console {
 public:
  ConsoleMenu();
  void Write(std::string_view text) override;
  // The next key, or nullopt at the end of input (Ctrl+Z on a console).
  std::optional<char> ReadKey() override;

 private:
  std::optional<char> ReadConsoleKey();
  std::optional<char> ReadStreamKey();
  [[noreturn]] void Interrupted();

  void* in_;
  void* out_;
  bool in_is_console_;
  bool out_is_console_;
};

}  // namespace host
