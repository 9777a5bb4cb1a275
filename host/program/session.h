// One run of the program on the machine: the outputs the command line asked
// for, the machine's power-on, the program and its music, and what is left
// when it ends.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/program/options.h"
#include "host/program/pace_stats.h"
#include "host/program/platform.h"
#include "host/program/snapshot_writer.h"
#include "host/program/trace_writer.h"
#include "host/recorder/record_writer.h"
#include "host/sound/audio_sink.h"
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

  void Attach(machine::Monitor* monitor) { monitors_.push_back(monitor); }
  // Where a headless run delivers its music (none: mixed and dropped).
  void SetAudioSink(AudioSink* sink) { audio_sink_ = sink; }

  // Boots the machine on `clock`, runs the program and, if it ended normally,
  // puts the output files in place; with --stats, prints their line however
  // it ended. Returns the program's exit code. Safe to call on a thread of
  // its own. A real clock takes its time from `host_clock` (a platform whose
  // waits cannot block, the page's), or from the host's monotonic clock.
  int Run(machine::ClockKind clock, machine::HostClock* host_clock = nullptr);

 private:
  std::unique_ptr<MusicHost> MusicFor(machine::ClockKind clock);
  ModuleChoice Modules() const;

  Options options_;
  Platform& platform_;
  std::unique_ptr<TraceWriter> trace_;
  std::unique_ptr<SnapshotWriter> snapshots_;
  std::unique_ptr<RecordWriter> record_;
  std::unique_ptr<PaceStats> stats_;
  std::vector<machine::Monitor*> monitors_;
  AudioSink* audio_sink_ = nullptr;
};

}  // namespace host
