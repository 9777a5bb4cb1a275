// zunk: the program's entry. Parses the host options, then runs the show
// headless on the virtual clock or in a window on the real one.
#include <cstdio>
#include <stdexcept>

#include "host/desktop/signals.h"
#include "host/desktop/standard_streams.h"
#include "host/desktop/window/window.h"
#include "host/program/options.h"
#include "host/program/session.h"

int main(int argc, char** argv) {
  host::OpenMissingStandardStreams();
  host::StartSignalWatcher();
  auto parsed = host::ParseOptions(argc, argv);
  if (auto* code = std::get_if<int>(&parsed)) return *code;
  const auto& options = std::get<host::Options>(parsed);
  try {
    host::Session session(options);
    if (options.headless || options.record) return session.Run(machine::ClockKind::kVirtual);
    return host::RunInWindow(options, session);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "zunk: %s\n", e.what());
    return host::kExitFailure;
  }
}
