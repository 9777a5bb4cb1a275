/*
 * Loads a shared object with dlopen and looks up its symbols with dlsym; a failed load becomes an
 * exception carrying dlerror's reason.
 */
#include "host/os/loaded_module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace host::os {
namespace {

// dlerror() starts with the file's name, which the caller's message has.
std::string WithoutPath(const char* error, const std::filesystem::path& path) {
  std::string text = error != nullptr ? error : "unknown error";
  std::string prefix = path.string() + ": ";
  // With path /a/b.so, "/a/b.so: invalid ELF header" becomes "invalid ELF header"; text that
  // starts otherwise stays whole.
  if (text.starts_with(prefix)) text.erase(0, prefix.size());
  return text;
}

}  // namespace

std::string ModuleFileName(std::string_view name) {
  return std::string(name) + ".so";
}

LoadedModule::LoadedModule(const std::filesystem::path& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) throw std::runtime_error(WithoutPath(dlerror(), path));
}

void* LoadedModule::Symbol(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace host::os
