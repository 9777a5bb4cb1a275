/*
 * Turns argv into an Options, or into the exit code to leave with. CLI11 checks the syntax and
 * which options exclude each other, and stores most values as plain text in local strings. After
 * the parse those strings are checked and converted one option at a time, and the first bad one
 * ends the run with a single line on stderr. Help and version leave the parse as exceptions and
 * print to stdout.
 */
#include "host/program/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <string>

#include "host/base/program_files.h"
#include "host/program/help_format.h"

namespace host {
namespace {

constexpr const char* kProgram = "zunk";

// Takes plain decimal digits only: from_chars skips no blanks and accepts no sign for an unsigned
// type, so " 5", "+5" and "-1" fail. The end check refuses "12x", and a number beyond 64 bits sets
// ec.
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
  // The first colon splits, so the file name may hold more of them: "100:a:b.png" gives retrace
  // 100 and "a:b.png". An empty name is refused here, an empty K by ParseNumber.
  auto colon = spec.find(':');
  if (colon == std::string::npos || colon + 1 == spec.size()) return std::nullopt;
  auto k = ParseNumber(spec.substr(0, colon), UINT64_MAX >> 1);
  if (!k) return std::nullopt;
  return SnapshotRequest{*k, spec.substr(colon + 1)};
}

// Which module plays, and why, for the end of --help.
std::string MusicFooter() {
  auto installed = InstalledModule();
  std::string where = installed ? installed->string() : "none in this build";
  return "The music is the first of: the file --module names; zunk.mod in the current\n"
         "folder; the installed copy (" +
         where + ").";
}

// Returns the exit code so that ParseOptions can print and leave in one statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s (see '%s --help')\n", kProgram, message.c_str(), kProgram);
  return kExitUsage;
}

}  // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  Options options;
  CLI::App app{"zunk: a 320x200 VGA intro with MOD music, on a simulated PC at 70 Hz.", kProgram};
  app.formatter(std::make_shared<HelpFormat>());
  app.set_help_flag("-h,--help", "Print these options and exit.");
  app.set_version_flag("--version", std::string(kProgram) + " " ZUNK_VERSION,
                       "Print the version and exit.");
  // CLI11 keeps references to these strings and fills them during app.parse, so they must live
  // until then. A default such as pace's "vga" stays when the option is not given.
  std::string seed;
  std::string pace = "vga";
  std::string trace;
  std::vector<std::string> snapshots;
  std::string device;
  std::string record;
  std::string size;
  std::string module;
  // The pointers to this option and the next two are kept for the excludes calls below; an
  // exclusion declared on one side holds for both.
  auto* headless = app.add_flag("--headless", options.headless,
                                "No window and no sound device: the whole show on a virtual "
                                "clock, as fast as the CPU allows. Not with --pace.");
  auto* fullscreen = app.add_flag("--fullscreen", options.fullscreen,
                                  "Start fullscreen (Alt+Enter or F11 toggles it). Not with "
                                  "--record.");
  auto* pace_option =
      app.add_option("--pace", pace,
                     "vga: the VGA's own 70.0863 Hz on the recording's schedule (the default); "
                     "host: one frame per refresh of the display, the show's length scaled to "
                     "its rate. Not with --headless or --record.")
          ->type_name("vga|host")
          ->excludes(headless);
  app.add_flag("--stats", options.stats,
               "On exit, print one line: retraces, the show's duration against the ideal, "
               "lateness and CPU time.");
  app.add_option("--seed", seed,
                 "Seed of the random generator (0 to 4294967295) instead of the time of day, so "
                 "a run can be repeated exactly.")
      ->type_name("N");
  app.add_option("--trace", trace, "Write the frame trace (one line per retrace) to FILE.")
      ->type_name("FILE");
  app.add_option("--snapshot", snapshots,
                 "Write the picture shown at retrace K to FILE.png. May be given more than once.")
      ->type_name("K:FILE.png");
  app.add_option("--device", device,
                 "Answer the sound device menu with LETTER instead of a key: a the default "
                 "output, p no sound.")
      ->type_name("LETTER");
  app.add_option("--module", module,
                 "Play FILE, a four-channel MOD, instead of zunk.mod (see below).")
      ->type_name("FILE");
  app.add_option("--record", record,
                 "Record the show, headless and frame-exact, to FILE.mkv (a lossless master), "
                 "FILE.mp4 (for sharing) or FILE.wav (the music alone). Not with --fullscreen "
                 "or --pace.")
      ->type_name("FILE")
      ->excludes(fullscreen)
      ->excludes(pace_option);
  app.add_option("--size", size,
                 "Picture size of a .mp4 recording, 4:3 (default 1600x1200). Only with --record.")
      ->type_name("WxH");
  // The footer has to be set before the parse, so the installed module is looked up on every run,
  // not just for --help.
  app.footer(MusicFooter());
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
  // The count catches --seed given with an empty value, which is then refused by ParseNumber
  // instead of passing for no seed at all.
  if (!seed.empty() || app.count("--seed") > 0) {
    auto value = ParseNumber(seed, UINT32_MAX);
    if (!value)
      return UsageError("--seed: '" + seed + "' is not a whole number from 0 to 4294967295");
    // ParseNumber has already held the value to UINT32_MAX, so the cast loses nothing.
    options.seed = static_cast<uint32_t>(*value);
  }
  if (pace == "host") {
    options.pace = Pace::kHost;
  } else if (pace != "vga") {
    return UsageError("--pace: '" + pace + "' is neither vga nor host");
  }
  // Counting the option, not testing the string, tells an absent --trace from one with an empty
  // name, which is an error.
  if (app.count("--trace") > 0) {
    if (trace.empty()) return UsageError("--trace: the file name is empty");
    options.trace = trace;
  }
  if (app.count("--module") > 0) {
    if (module.empty()) return UsageError("--module: the file name is empty");
    options.module = module;
  }
  if (app.count("--device") > 0) {
    // Exactly one lower-case letter passes: "A", "q" and "ab" are all refused.
    if (device.size() != 1 || device[0] < 'a' || device[0] > 'p')
      return UsageError("--device: '" + device + "' is not a menu letter from a to p");
    options.device = device[0];
  }
  // Requests keep their command-line order, and duplicates are kept too.
  for (const auto& spec : snapshots) {
    auto request = ParseSnapshot(spec);
    if (!request) return UsageError("--snapshot: '" + spec + "' is not of the form K:FILE.png");
    options.snapshots.push_back(*request);
  }
  if (app.count("--record") > 0) {
    // Stays nullopt without --size, so ParseRecordRequest can tell a missing size from an empty
    // one.
    std::optional<std::string> given_size;
    if (app.count("--size") > 0) given_size = size;
    auto request = ParseRecordRequest(record, given_size);
    // The result holds either a message or a request; once the message is ruled out, the std::get
    // below cannot throw.
    if (auto* problem = std::get_if<std::string>(&request)) return UsageError(*problem);
    options.record = std::get<RecordRequest>(request);
  } else if (app.count("--size") > 0) {
    return UsageError("--size needs --record FILE.mp4");
  }
  return options;
}

}  // namespace host
