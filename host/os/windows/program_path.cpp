#include "host/os/program_path.h"

#include <windows.h>

#include <string>

namespace host::os {

std::optional<std::filesystem::path> ProgramPath() {
  // The name may be longer than MAX_PATH: grow until it fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    if (name.size() >= 32768) return std::nullopt;
    name.resize(name.size() * 2);
  }
}

}  // namespace host::os
