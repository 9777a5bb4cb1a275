// What the program says of a fault or a warning: one line, its name first,
// once. Header-only, like the exit codes, so that every part of the host
// speaks the same way.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::string_view kMessagePrefix = "zunk: ";

// `text` as the program's line.
inline std::string Message(std::string_view text) {
  std::string line(kMessagePrefix);
  line += text;
  return line;
}

// Writes `text` on `to` as the program's line.
inline void PrintMessage(std::FILE* to, std::string_view text) {
  std::fprintf(to, "%s\n", Message(text).c_str());
}

}  // namespace host
