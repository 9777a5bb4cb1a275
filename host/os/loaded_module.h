// A module of code loaded into the running program (a shared object; a DLL
// on Windows) and the symbols it exports.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host::os {

// The file name this system gives a module called `name`: "zunk-recorder"
// is zunk-recorder.so here, zunk-recorder.dll on Windows.
std::string ModuleFileName(std::string_view name);

class LoadedModule {
 public:
  // Loads the module at `path` with every reference resolved now and its
  // own symbols kept to itself. Kept for the rest of the process, never
  // unloaded: threads and handlers it starts may outlive their user. Throws
  // std::runtime_error with the system's reason, without the path (the
  // caller's message has it).
  explicit LoadedModule(const std::filesystem::path& path);

  // The address of the exported symbol `name`, or null.
  void* Symbol(const char* name) const;

 private:
  void* handle_;
};

}  // namespace host::os
