// Where the device menu is shown and answered: text out, keys in. The
// desktop's is the terminal; a platform without one gives none, and the menu
// is answered by --device or else by "a" (music_host.h).
#pragma once

#include <optional>
#include <string_view>

namespace host {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  // The next key, or nullopt at the end of input. May throw machine::Halt
  // when the program is asked to end while it waits.
  virtual std::optional<char> ReadKey() = 0;
};

}  // namespace host
