#include "host/recorder/record_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace host {
namespace {

// Beside the program itself, wherever it was started from: never a search
// of the library path or the working folder, where another file of that
// name could be waiting.
std::filesystem::path ModulePath() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw std::runtime_error(
        "the recorder cannot be found (the program's own path: " + error.message() + ")");
  }
  return program.parent_path() / kRecorderFile;
}

// dlerror() starts with the file's name, which the message already has.
std::string WithoutPath(const char* error, const std::filesystem::path& path) {
  std::string text = error != nullptr ? error : "unknown error";
  std::string prefix = path.string() + ": ";
  if (text.starts_with(prefix)) text.erase(0, prefix.size());
  return text;
}

const RecorderModule* Load() {
  std::filesystem::path path = ModulePath();
  auto refused = [&](const std::string& why) {
    return std::runtime_error("the recorder " + path.string() + " cannot be loaded (" + why +
                              "); rebuild or reinstall zunk");
  };
  // Kept open for good: FFmpeg's threads and handlers may outlive a recording.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw refused(WithoutPath(dlerror(), path));
  using Entry = const RecorderModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, kRecorderEntry));
  if (entry == nullptr) throw refused(std::string("it has no ") + kRecorderEntry);
  const RecorderModule* module = entry();
  if (module == nullptr || module->abi != kRecorderAbi ||
      std::string(module->version) != ZUNK_VERSION) {
    throw refused("it is from another build of zunk");
  }
  return module;
}

}  // namespace

// A load that throws leaves the static unset: the next call tries again.
const RecorderModule& LoadRecorder() {
  static const RecorderModule& module = *Load();
  return module;
}

}  // namespace host
