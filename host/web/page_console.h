// The device menu on the page: its text in the page's console, its answer
// a key or a tap on a line. That key or tap is also the gesture the browser
// asks for before a page may sound.
#pragma once

#include "host/sound/console.h"

namespace host::web {

class PageConsole : public Console {
 public:
  void Write(std::string_view text) override;
  std::optional<char> ReadKey() override;
};

}  // namespace host::web
