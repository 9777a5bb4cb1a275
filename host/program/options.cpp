#include "host/program/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <string>

namespace host {
namespace {

constexpr const char* kProgram = "zunk";

std::optional<uint64_t> ParseNumber(const std::string& text, uint64_t max) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

// "K:FILE.png", K a retrace number.
std::optional<SnapshotRequest> ParseSnapshot(const std::string& spec) {
  auto colon = spec.find(':');
  if (colon == std::string::npos || colon + 1 == spec.size()) return std::nullopt;
  auto k = ParseNumber(spec.substr(0, colon), UINT64_MAX >> 1);
  if (!k) return std::nullopt;
  return SnapshotRequest{*k, spec.substr(colon + 1)};
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s (see '%s --help')\n", kProgram, message.c_str(), kProgram);
  return kExitUsage;
}

}  // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  Options options;
  CLI::App app{"zunk: a 320x200 VGA intro with MOD music, on a simulated PC at 70 Hz.", kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " ZUNK_VERSION);
  std::string seed;
  std::string pace = "vga";
  std::string trace;
  std::vector<std::string> snapshots;
  std::string device;
  std::string record;
  std::string size;
  auto* headless = app.add_flag(
      "--headless", options.headless,
      "No window, no sound device: the show on a virtual clock, as fast as the CPU allows");
  auto* fullscreen =
      app.add_flag("--fullscreen", options.fullscreen, "Start in a fullscreen window");
  auto* pace_option =
      app.add_option("--pace", pace,
                     "vga: the VGA's own 70.0863 Hz (default); host: one frame per refresh of "
                     "the display, the show's length scaled to its rate")
          ->type_name("vga|host")
          ->excludes(headless);
  app.add_flag("--stats", options.stats,
               "On exit, print retraces, the show's duration against the ideal, lateness "
               "and CPU time on one line");
  app.add_option("--seed", seed,
                 "Seed of the random generator (0 to 4294967295) instead of the time of day")
      ->type_name("N");
  app.add_option("--trace", trace, "Write the frame trace (one line per retrace) to FILE")
      ->type_name("FILE");
  app.add_option("--snapshot", snapshots,
                 "Write the picture shown at retrace K as a PNG (repeatable)")
      ->type_name("K:FILE.png");
  app.add_option("--device", device,
                 "Answer the sound device menu with LETTER (a the default output, p no sound) "
                 "instead of a key")
      ->type_name("LETTER");
  app.add_option("--record", record,
                 "Record the show, headless and frame-exact, to FILE.mkv (lossless master), "
                 "FILE.mp4 (for sharing) or FILE.wav (the music alone)")
      ->type_name("FILE")
      ->excludes(fullscreen)
      ->excludes(pace_option);
  app.add_option("--size", size, "Picture size of a .mp4 recording, 4:3 (default 1600x1200)")
      ->type_name("WxH");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    std::printf("%s\n", app.version().c_str());
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  if (!seed.empty() || app.count("--seed") > 0) {
    auto value = ParseNumber(seed, UINT32_MAX);
    if (!value)
      return UsageError("--seed: '" + seed + "' is not a whole number from 0 to 4294967295");
    options.seed = static_cast<uint32_t>(*value);
  }
  if (pace == "host") {
    options.pace = Pace::kHost;
  } else if (pace != "vga") {
    return UsageError("--pace: '" + pace + "' is neither vga nor host");
  }
  if (app.count("--trace") > 0) {
    if (trace.empty()) return UsageError("--trace: the file name is empty");
    options.trace = trace;
  }
  if (app.count("--device") > 0) {
    if (device.size() != 1 || device[0] < 'a' || device[0] > 'p')
      return UsageError("--device: '" + device + "' is not a menu letter from a to p");
    options.device = device[0];
  }
  for (const auto& spec : snapshots) {
    auto request = ParseSnapshot(spec);
    if (!request) return UsageError("--snapshot: '" + spec + "' is not of the form K:FILE.png");
    options.snapshots.push_back(*request);
  }
  if (app.count("--record") > 0) {
    std::optional<std::string> given_size;
    if (app.count("--size") > 0) given_size = size;
    auto request = ParseRecordRequest(record, given_size);
    if (auto* problem = std::get_if<std::string>(&request)) return UsageError(*problem);
    options.record = std::get<RecordRequest>(request);
  } else if (app.count("--size") > 0) {
    return UsageError("--size needs --record FILE.mp4");
  }
  return options;
}

}  // namespace host
