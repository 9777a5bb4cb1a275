// The host's command line. The show itself takes none; these options only
// choose how the machine runs and what is recorded of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "host/base/exit_codes.h"
#include "host/program/snapshot_writer.h"
#include "host/recorder/record_request.h"

namespace host {

// Where the simulated VGA takes its refresh from in a window.
enum class Pace {
  kVga,   // its own 70.0863 Hz; each host refresh shows the latest picture
  kHost,  // the host display's refresh: one frame of the show per refresh
};

struct Options {
  bool headless = false;
  bool fullscreen = false;
  Pace pace = Pace::kVga;
  bool stats = false;  // one line of timing figures on exit
  std::optional<uint32_t> seed;
  std::optional<std::filesystem::path> trace;
  std::vector<SnapshotRequest> snapshots;
  std::optional<char> device;                   // the device menu's answer, a to p
  std::optional<std::filesystem::path> module;  // played instead of zunk.mod
  std::optional<RecordRequest> record;          // runs the show headless
};

// The options, or the exit code to leave with at once (after --help,
// --version or a usage error, whose one-line message has been printed).
std::variant<Options, int> ParseOptions(int argc, char** argv);

}  // namespace host
