#include "host/program/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>

#include "host/base/message.h"
#include "host/base/program_files.h"
#include "host/program/help_format.h"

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

// Which module plays, and why, for the end of --help.
std::string MusicFooter() {
  auto installed = InstalledModule();
  std::string where = installed ? installed->string() : "none in this build";
  return "The music is the first of: the file --module names; zunk.mod in the current\n"
         "folder; the installed copy (" +
         where + ").";
}

int UsageError(const std::string& message) {
  PrintMessage(stderr, message + " (see '" + kProgram + " --help')");
  return kExitUsage;
}

// A check of one value in CLI11's terms: the reason it is wrong, which CLI11
// puts after the option's name, or nothing.
CLI::Validator Check(std::function<std::string(const std::string&)> reason) {
  return CLI::Validator([reason](std::string& value) { return reason(value); }, "");
}

CLI::Validator NotEmpty() {
  return Check([](const std::string& name) {
    return name.empty() ? "the file name is empty" : std::string();
  });
}

std::string Quoted(const std::string& value) {
  return "'" + value + "'";
}

// The values that are checked together once all are known.
struct RecordTexts {
  std::string file;
  std::string size;
};

void DeclareModes(CLI::App& app, Options& options) {
  auto* headless = app.add_flag("--headless", options.headless,
                                "No window and no sound device: the whole show on a virtual "
                                "clock, as fast as the CPU allows. Not with --pace.");
  app.add_flag("--fullscreen", options.fullscreen,
               "Start fullscreen (Alt+Enter or F11 toggles it). Not with --record.");
  app.add_option_function<std::string>(
         "--pace",
         [&options](const std::string& pace) {
           options.pace = pace == "host" ? Pace::kHost : Pace::kVga;
         },
         "vga: the VGA's own 70.0863 Hz on the recording's schedule (the default); "
         "host: one frame per refresh of the display, the show's length scaled to "
         "its rate. Not with --headless or --record.")
      ->type_name("vga|host")
      ->check(Check([](const std::string& pace) {
        return pace == "vga" || pace == "host" ? std::string()
                                               : Quoted(pace) + " is neither vga nor host";
      }))
      ->excludes(headless);
  app.add_flag("--stats", options.stats,
               "On exit, print one line: retraces, the show's duration against the ideal, "
               "lateness and CPU time.");
}

void DeclareInputs(CLI::App& app, Options& options) {
  app.add_option_function<std::string>(
         "--seed",
         [&options](const std::string& seed) {
           options.seed = static_cast<uint32_t>(*ParseNumber(seed, UINT32_MAX));
         },
         "Seed of the random generator (0 to 4294967295) instead of the time of day, so "
         "a run can be repeated exactly.")
      ->type_name("N")
      ->check(Check([](const std::string& seed) {
        return ParseNumber(seed, UINT32_MAX)
                   ? std::string()
                   : Quoted(seed) + " is not a whole number from 0 to 4294967295";
      }));
  app.add_option_function<std::string>(
         "--device", [&options](const std::string& letter) { options.device = letter[0]; },
         "Answer the sound device menu with LETTER instead of a key: a the default "
         "output, p no sound.")
      ->type_name("LETTER")
      ->check(Check([](const std::string& letter) {
        return letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'p'
                   ? std::string()
                   : Quoted(letter) + " is not a menu letter from a to p";
      }));
  app.add_option_function<std::string>(
         "--module", [&options](const std::string& file) { options.module = file; },
         "Play FILE, a four-channel MOD, instead of zunk.mod (see below).")
      ->type_name("FILE")
      ->check(NotEmpty());
}

void DeclareOutputs(CLI::App& app, Options& options, RecordTexts& record) {
  app.add_option_function<std::string>(
         "--trace", [&options](const std::string& file) { options.trace = file; },
         "Write the frame trace (one line per retrace) to FILE.")
      ->type_name("FILE")
      ->check(NotEmpty());
  app.add_option_function<std::vector<std::string>>(
         "--snapshot",
         [&options](const std::vector<std::string>& specs) {
           for (const auto& spec : specs) options.snapshots.push_back(*ParseSnapshot(spec));
         },
         "Write the picture shown at retrace K to FILE.png. May be given more than once.")
      ->type_name("K:FILE.png")
      ->check(Check([](const std::string& spec) {
        return ParseSnapshot(spec) ? std::string()
                                   : Quoted(spec) + " is not of the form K:FILE.png";
      }));
  app.add_option("--record", record.file,
                 "Record the show, headless and frame-exact, to FILE.mkv (a lossless master), "
                 "FILE.mp4 (for sharing) or FILE.wav (the music alone). Not with --fullscreen "
                 "or --pace.")
      ->type_name("FILE")
      ->excludes("--fullscreen")
      ->excludes("--pace");
  app.add_option("--size", record.size,
                 "Picture size of a .mp4 recording, 4:3 (default 1600x1200). Only with --record.")
      ->type_name("WxH");
}

// --record and --size, which only make sense together.
std::optional<std::string> CheckRecording(const CLI::App& app, const RecordTexts& record,
                                          Options& options) {
  bool sized = app.count("--size") > 0;
  if (app.count("--record") == 0) {
    if (sized) return "--size needs --record FILE.mp4";
    return std::nullopt;
  }
  auto request = ParseRecordRequest(record.file, sized ? std::optional(record.size) : std::nullopt);
  if (auto* problem = std::get_if<std::string>(&request)) return *problem;
  options.record = std::get<RecordRequest>(request);
  return std::nullopt;
}

}  // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  Options options;
  RecordTexts record;
  CLI::App app{"zunk: a 320x200 VGA intro with MOD music, on a simulated PC at 70 Hz.", kProgram};
  app.formatter(std::make_shared<HelpFormat>());
  auto* help = app.set_help_flag("-h,--help", "Print these options and exit.");
  auto* version = app.set_version_flag("--version", std::string(kProgram) + " " ZUNK_VERSION,
                                       "Print the version and exit.");
  DeclareModes(app, options);
  DeclareInputs(app, options);
  DeclareOutputs(app, options, record);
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
    // CLI11 checks the values before it answers --help or --version; asking
    // for them still gets them.
    if (help->count() > 0) {
      std::fputs(app.help().c_str(), stdout);
      return kExitOk;
    }
    if (version->count() > 0) {
      std::printf("%s\n", app.version().c_str());
      return kExitOk;
    }
    return UsageError(e.what());
  }
  if (auto problem = CheckRecording(app, record, options)) return UsageError(*problem);
  return options;
}

}  // namespace host
