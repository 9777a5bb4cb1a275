// What the page's address asks for, as the page hands it over: the show in
// real time (the default), the whole show on the virtual clock with its
// trace, or the picture of one retrace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace host::web {

enum class PageMode { kShow, kHeadless, kSnapshot };

struct PageOptions {
  PageMode mode = PageMode::kShow;
  std::optional<uint32_t> seed;
  std::optional<char> device;  // the menu's answer, a to p
  uint64_t snapshot = 0;       // the retrace shown in kSnapshot
};

// The arguments "--seed N", "--device L", "--headless", "--snapshot K",
// or a one-line reason why they are wrong.
std::variant<PageOptions, std::string> ParsePageOptions(int argc, char** argv);

}  // namespace host::web
