// The program without its window, for the tests of the terminal and the
// signals: the same options, signal watcher, device menu, sound and output
// files as the program, and the show on the real clock, shown nowhere.
#include <cstdio>
#include <stdexcept>

#include "host/options.h"
#include "host/session.h"
#include "host/signals.h"
#include "host/standard_streams.h"

int main(int argc, char** argv) {
  host::OpenMissingStandardStreams();
  host::StartSignalWatcher();
  auto parsed = host::ParseOptions(argc, argv);
  if (auto* code = std::get_if<int>(&parsed)) return *code;
  const auto& options = std::get<host::Options>(parsed);
  try {
    host::Session session(options);
    return session.Run(options.headless ? machine::ClockKind::kVirtual : machine::ClockKind::kReal);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "zunk: %s\n", e.what());
    return host::kExitFailure;
  }
}
