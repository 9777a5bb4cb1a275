/*
 * Sorts paths by their spelling alone, asking the disk nothing. The tests work on lower-case
 * copies, so case never matters, and those on whole paths also turn slashes into backslashes, so
 * that /dev/null and \DEV\NULL compare alike.
 */
#include "host/os/windows/special_names.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>

namespace host::os {
namespace {

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

std::wstring Spelled(const std::filesystem::path& path) {
  std::wstring text = Lower(path.native());
  std::replace(text.begin(), text.end(), L'/', L'\\');
  return text;
}

// Looks at the last path component only: "logs/Nul .txt" is cut at the dot to "nul ", then loses
// its trailing space and matches.
bool IsDosDevice(const std::filesystem::path& path) {
  // "nul.txt" is NUL as well: only the part before the first dot counts.
  std::wstring name = Lower(path.filename().native());
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  static constexpr std::array<const wchar_t*, 6> kNames = {L"con", L"prn",    L"aux",
                                                           L"nul", L"conin$", L"conout$"};
  if (std::find_if(kNames.begin(), kNames.end(), [&](const wchar_t* n) { return name == n; }) !=
      kNames.end()) {
    return true;
  }
  // One digit from 1 to 9 must follow: com1 and lpt9 match, com0 and com10 do not.
  return name.size() == 4 && (name.starts_with(L"com") || name.starts_with(L"lpt")) &&
         name[3] >= L'1' && name[3] <= L'9';
}

}  // namespace

std::optional<int> StandardStreamOf(const std::filesystem::path& path) {
  std::wstring name = Spelled(path);
  if (name == L"\\dev\\stdout") return 1;
  if (name == L"\\dev\\stderr") return 2;
  return std::nullopt;
}

bool IsPipeName(const std::filesystem::path& path) {
  std::wstring name = Spelled(path);
  return name.starts_with(L"\\\\.\\pipe\\") || name.starts_with(L"\\\\?\\pipe\\");
}

bool IsDeviceName(const std::filesystem::path& path) {
  // Must come first: \\.\pipe\x also starts with the device prefix tested below and would
  // otherwise count as a device.
  if (IsPipeName(path)) return false;
  return Spelled(path).starts_with(L"\\\\.\\") || IsDosDevice(path) ||
         Spelled(path) == L"\\dev\\null";
}

std::filesystem::path WindowsName(const std::filesystem::path& path) {
  return Spelled(path) == L"\\dev\\null" ? std::filesystem::path(L"NUL") : path;
}

}  // namespace host::os
