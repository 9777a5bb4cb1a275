/*
 * Converts each argument to UTF-8, in order, into strings the caller owns.
 */
#include "host/windows/wide_arguments.h"

#include <windows.h>

namespace host {
namespace {

std::string Utf8(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the null: "abc" gives n = 4 and 3 characters. An empty argument (1) and a
  // failure (0) both return empty.
  if (n <= 1) return {};
  std::string text(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
  return arguments;
}

}  // namespace host
