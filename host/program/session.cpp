#include "host/program/session.h"

#include <cstdio>
#include <stdexcept>

#include "demo/driver.h"
#include "host/base/program_files.h"
#include "host/sound/music_host.h"
#include "host/sound/virtual_audio.h"
#include "music/backend.h"

namespace host {

Session::Session(const Options& options, Platform& platform)
    : options_(options), platform_(platform) {
  if (options.trace) trace_ = std::make_unique<TraceWriter>(*options.trace);
  if (!options.snapshots.empty()) snapshots_ = std::make_unique<SnapshotWriter>(options.snapshots);
  if (options.record) {
    record_ = std::make_unique<RecordWriter>(*options.record);
    audio_sink_ = record_.get();
  }
  if (options.stats) stats_ = std::make_unique<PaceStats>();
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

int Session::Run(machine::ClockKind clock, machine::HostClock* host_clock) {
  if (record_) {
    record_->ShowProgress(demo::kShowRetraces);
    if (int code = platform_.PendingExit(); code != 0) return code;
  }
  machine::Config config;
  config.clock = clock;
  config.seed = options_.seed;
  config.host_clock = host_clock;
  machine::Boot(config);
  // Power-on clears any halt request: one from a signal that came while the
  // options were read and the files opened must be made again.
  if (int code = platform_.PendingExit(); code != 0) machine::RequestHalt(code);
  if (trace_) machine::Attach(trace_.get());
  if (snapshots_) machine::Attach(snapshots_.get());
  if (record_) machine::Attach(record_.get());
  if (stats_) machine::Attach(stats_.get());
  for (auto* m : monitors_) machine::Attach(m);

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
  if (record_ && record_->failure()) {
    std::fprintf(stderr, "zunk: %s\n", record_->failure()->c_str());
    return kExitFailure;
  }
  if (code != kExitOk) return code;
  try {
    if (trace_) trace_->Commit();
    if (snapshots_) snapshots_->Commit();
    if (record_) record_->Commit();
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "zunk: %s\n", e.what());
    return kExitFailure;
  }
  return code;
}

}  // namespace host
