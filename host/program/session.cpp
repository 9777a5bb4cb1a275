#include "host/program/session.h"

#include <cstdio>
#include <stdexcept>

#include "demo/driver.h"
#include "host/base/program_files.h"
#include "host/program/outputs.h"
#include "host/sound/music_host.h"
#include "host/sound/virtual_audio.h"
#include "music/backend.h"

namespace host {

Session::Session(const Options& options, Platform& platform)
    : options_(options), platform_(platform), outputs_(OutputsFor(options)) {
  if (options.stats) stats_ = std::make_unique<PaceStats>();
}

// The first output that takes the music has it: only a recording does.
void Session::AttachOutputs() {
  if (stats_) machine::Attach(stats_.get());
  audio_sink_ = nullptr;
  for (auto& output : outputs_) {
    AudioSink* sink = output->Attach();
    if (audio_sink_ == nullptr) audio_sink_ = sink;
  }
}

ModuleChoice Session::Modules() const {
  return {options_.module, InstalledModule()};
}

// The virtual clock has no menu to show and no deadline to keep: the
// music is mixed along it, into the sink if there is one.
std::unique_ptr<MusicHost> Session::MusicFor(machine::ClockKind clock) {
  if (clock == machine::ClockKind::kVirtual) {
    return std::make_unique<MusicHost>(nullptr, std::make_unique<VirtualAudio>(audio_sink_),
                                       options_.device, Modules());
  }
  return std::make_unique<MusicHost>(platform_.MenuConsole(), platform_.RealTimeSound(),
                                     options_.device, Modules());
}

bool Session::ReportFailures() const {
  bool failed = false;
  for (const auto& output : outputs_) {
    if (auto failure = output->Failure()) {
      std::fprintf(stderr, "zunk: %s\n", failure->c_str());
      failed = true;
    }
  }
  return failed;
}

int Session::CommitOutputs() {
  try {
    for (auto& output : outputs_) output->Commit();
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "zunk: %s\n", e.what());
    return kExitFailure;
  }
  return kExitOk;
}

int Session::Run(machine::ClockKind clock, machine::HostClock* host_clock) {
  machine::Config config;
  config.clock = clock;
  config.seed = options_.seed;
  config.host_clock = host_clock;
  machine::Boot(config);
  // Power-on clears any halt request: one from a signal that came while the
  // options were read and the files opened must be made again.
  if (int code = platform_.PendingExit(); code != 0) machine::RequestHalt(code);
  AttachOutputs();

  auto music_host = MusicFor(clock);
  music::UseBackend(music_host.get());
  struct Unplug {
    ~Unplug() { music::UseBackend(nullptr); }
  } unplug;

  int code = kExitOk;
  try {
    code = demo::RunProgram();
  } catch (const machine::Halt& halt) {
    if (!halt.message.empty()) std::fprintf(stderr, "%s\n", halt.message.c_str());
    code = halt.exit_code;
  }
  music_host->PrintNotices(stderr);
  if (stats_) std::fprintf(stderr, "zunk: %s\n", stats_->Line().c_str());
  if (ReportFailures()) return kExitFailure;
  if (code != kExitOk) return code;
  return CommitOutputs();
}

}  // namespace host
