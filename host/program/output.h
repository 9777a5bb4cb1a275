// What a run writes or shows: the trace, the snapshots, the recording, the
// window or the page. The session holds them as one list and treats them
// alike: attached when the machine powers on, asked whether they stopped
// the show, and committed when it ran to its end.
#pragma once

#include <optional>
#include <string>

#include "host/sound/audio_sink.h"
#include "machine/board.h"

namespace host {

class Output {
 public:
  virtual ~Output() = default;

  // The machine has just powered on for the run: attach the monitors. Returns
  // where a headless run's music goes if this output takes it, or null.
  virtual AudioSink* Attach() = 0;
  // Why the output stopped the show (it asked the machine to halt), or
  // nullopt.
  virtual std::optional<std::string> Failure() const { return std::nullopt; }
  // After a show that ran to its end: completes what was written and puts it
  // in place. Throws std::runtime_error with a one-line reason.
  virtual void Commit() {}
};

// A monitor that only watches the show (a window, a page) as an output.
class WatchingOutput : public Output {
 public:
  explicit WatchingOutput(machine::Monitor& monitor) : monitor_(monitor) {}
  AudioSink* Attach() override {
    machine::Attach(&monitor_);
    return nullptr;
  }

 private:
  machine::Monitor& monitor_;
};

}  // namespace host
