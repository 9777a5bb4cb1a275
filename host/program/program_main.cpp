/*
 * Parses the command line, then builds one Session and runs it on the virtual or the platform's
 * clock, turning either outcome into an exit code.
 */
#include "host/program/program_main.h"

#include <cstdio>
#include <stdexcept>

#include "host/base/message.h"
#include "host/program/session.h"

namespace host {

int ProgramMain(int argc, char** argv, Platform& platform) {
  auto parsed = ParseOptions(argc, argv);
  if (auto* code = std::get_if<int>(&parsed)) return *code;
  const auto& options = std::get<Options>(parsed);
  try {
    // Built inside the try because opening an output file can throw.
    Session session(options, platform);
    if (options.headless || options.record) return session.Run(machine::ClockKind::kVirtual);
    return platform.RunRealTime(options, session);
  } catch (const std::runtime_error& e) {
    PrintMessage(stderr, e.what());
    return kExitFailure;
  }
}

}  // namespace host
