// One run of the program on the machine: the outputs the command line asked
// for, the machine's power-on, the program and its music, and what is left
// when it ends.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/program/options.h"
#include "host/program/output.h"
#include "host/program/pace_stats.h"
#include "host/program/platform.h"
#include "host/sound/module_choice.h"
#include "machine/board.h"

namespace host {

class MusicHost;

class Session {
 public:
  // Opens every requested output file; throws std::runtime_error (one line)
  // when one cannot be written, before anything has started. The platform
  // gives a real-time run its console and sound, and says whether the
  // program has been asked to end.
  Session(const Options& options, Platform& platform);

  // Another output beside those the options asked for, attached after them.
  void Add(std::unique_ptr<Output> output) { outputs_.push_back(std::move(output)); }
  // A monitor that only watches the show (the platform's window or page).
  void Attach(machine::Monitor* monitor) { Add(std::make_unique<WatchingOutput>(*monitor)); }

  // Boots the machine on `clock`, runs the program and, if it ended normally,
  // puts the output files in place; with --stats, prints their line however
  // it ended. Returns the program's exit code. Safe to call on a thread of
  // its own. A real clock takes its time from `host_clock` (a platform whose
  // waits cannot block, the page's), or from the host's monotonic clock.
  int Run(machine::ClockKind clock, machine::HostClock* host_clock = nullptr);

 private:
  void AttachOutputs();
  std::unique_ptr<MusicHost> MusicFor(machine::ClockKind clock);
  ModuleChoice Modules() const;
  // Says why an output stopped the show, if one did.
  bool ReportFailures() const;
  int CommitOutputs();

  Options options_;
  Platform& platform_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::unique_ptr<PaceStats> stats_;
  AudioSink* audio_sink_ = nullptr;  // where a headless run's music goes, if anywhere
};

}  // namespace host
