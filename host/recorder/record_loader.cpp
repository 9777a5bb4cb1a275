#include "host/recorder/record_loader.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "host/base/program_files.h"
#include "host/os/loaded_module.h"

namespace host {
namespace {

// Beside the program (a build tree) or in its installed tree, wherever it
// was started from: never a search of the library path or the working
// folder, where another file of that name could be waiting.
std::filesystem::path ModulePath() {
  auto places = RecorderPlaces(os::ModuleFileName(kRecorderName));
  if (places.empty()) {
    throw std::runtime_error("the recorder cannot be found (the program's own path is unknown)");
  }
  std::string looked;
  for (const auto& place : places) {
    std::error_code error;
    if (std::filesystem::exists(place, error)) return place;
    looked += (looked.empty() ? "" : " or ") + place.string();
  }
  throw std::runtime_error("the recorder cannot be found (no " + looked +
                           "); rebuild or reinstall zunk");
}

const RecorderModule* Load() {
  std::filesystem::path path = ModulePath();
  auto refused = [&](const std::string& why) {
    return std::runtime_error("the recorder " + path.string() + " cannot be loaded (" + why +
                              "); rebuild or reinstall zunk");
  };
  // A loaded module stays loaded for good: FFmpeg's threads and handlers
  // may outlive a recording.
  auto load = [&] {
    try {
      return os::LoadedModule(path);
    } catch (const std::runtime_error& e) {
      throw refused(e.what());
    }
  };
  const os::LoadedModule loaded = load();
  using Entry = const RecorderModule* (*)();
  auto entry = reinterpret_cast<Entry>(loaded.Symbol(kRecorderEntry));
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
