// --stats: how well the run kept the VGA's time, on one line at the end.
//
//   zunk: 5453 retraces in 77.811 s (ideal 77.810 s, +0.001%); on schedule; 1 late
//   by more than 1 ms; lateness p50 0.11 ms, p99 0.17 ms, max 4.10 ms; CPU 3.1% of one core
//
// Lateness is how long after its due tick a retrace was latched (on the
// virtual clock always 0). "On schedule" says that every retrace was latched
// before the next one was due, so each picture could be shown in its own
// frame; otherwise "N retraces slipped" counts those latched a frame or more
// late. The ideal is the duration the virtual clock gives the same show; the
// CPU share is the whole process's, all threads, from the start of the
// session to the line.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "machine/board.h"

namespace host {

class PaceStats : public machine::Monitor {
 public:
  PaceStats();
  void ModeSet(uint8_t mode, machine::Tick t) override;
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;
  // The line, without the program's name; once the show has ended.
  std::string Line() const;

 private:
  static constexpr int kBinMicroseconds = 10;
  static constexpr int kBins = 20000;  // up to 200 ms; later ones land in the last bin

  std::chrono::steady_clock::time_point start_;
  double start_cpu_;
  std::optional<std::chrono::steady_clock::time_point> show_start_, show_end_;
  machine::Tick ideal_end_ = 0;
  uint64_t retraces_ = 0;
  uint64_t late_ = 0;
  uint64_t slipped_ = 0;
  machine::Tick max_lateness_ = 0;
  std::array<uint32_t, kBins> histogram_{};  // lateness in 10 µs bins
};

}  // namespace host
