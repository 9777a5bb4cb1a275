#include "host/os/loaded_module.h"

#include <windows.h>

#include <stdexcept>

#include "host/os/windows/system_error.h"

namespace host::os {

std::string ModuleFileName(std::string_view name) {
  return std::string(name) + ".dll";
}

// LOAD_WITH_ALTERED_SEARCH_PATH: the DLLs the module needs (FFmpeg's) are
// looked for in the module's own folder first, not the working folder's.
LoadedModule::LoadedModule(const std::filesystem::path& path)
    : handle_(LoadLibraryExW(std::filesystem::absolute(path).c_str(), nullptr,
                             LOAD_WITH_ALTERED_SEARCH_PATH)) {
  if (handle_ == nullptr) throw std::runtime_error(WindowsMessage(GetLastError()));
}

void* LoadedModule::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace host::os
