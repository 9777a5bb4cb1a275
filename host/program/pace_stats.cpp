/*
 * Measures how well the show kept its schedule. ModeSet marks the wall-clock span spent in mode
 * 13h, Retrace gathers each picture's lateness in machine ticks, and Line turns both into one line
 * of text. Before the span is closed, Line measures up to the present moment.
 */
#include "host/program/pace_stats.h"

#include <algorithm>

#include "host/os/cpu_time.h"

namespace host {
namespace {

using std::chrono::steady_clock;

double Seconds(steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double TicksToMs(machine::Tick t) {
  return static_cast<double>(t) * 1000.0 / static_cast<double>(machine::kTicksPerSecond);
}

}  // namespace

PaceStats::PaceStats() : start_(steady_clock::now()), start_cpu_(os::ProcessCpuSeconds()) {}

void PaceStats::ModeSet(uint8_t mode, machine::Tick) {
  if (mode == machine::kMode13h) {
    show_start_ = steady_clock::now();
    // Reopens the span. The first change to another mode closes it, and later ones leave the end
    // as it is.
    show_end_.reset();
  } else if (show_start_ && !show_end_) {
    show_end_ = steady_clock::now();
    ideal_end_ = machine::IdealNow();
  }
}

void PaceStats::Retrace(uint64_t, machine::Tick t, const machine::Picture& picture) {
  // A picture shown before it was due counts as 0 late, not as negative.
  machine::Tick lateness = t > picture.due ? t - picture.due : 0;
  ++retraces_;
  if (lateness > machine::kTicksPerMs) ++late_;
  if (lateness >= machine::kTicksPerFrame) ++slipped_;
  max_lateness_ = std::max(max_lateness_, lateness);
  // Multiplies before dividing, so the integer arithmetic keeps fractions of a second. Lateness
  // past the histogram's range lands in the last bin.
  auto bin = lateness * 1'000'000 / machine::kTicksPerSecond / kBinMicroseconds;
  ++histogram_[std::min<machine::Tick>(bin, kBins - 1)];
}

std::string PaceStats::Line() const {
  auto now = steady_clock::now();
  double cpu =
      100.0 * (os::ProcessCpuSeconds() - start_cpu_) / std::max(1e-9, Seconds(now - start_));
  char line[320];
  if (!show_start_ || retraces_ == 0) {
    std::snprintf(line, sizeof line, "0 retraces; CPU %.1f%% of one core", cpu);
    return line;
  }
  double wall = Seconds(show_end_.value_or(now) - *show_start_);
  // Uses the ideal time saved when the show ended, so that it covers the same span as wall.
  double ideal = TicksToMs(show_end_ ? ideal_end_ : machine::IdealNow()) / 1000.0;
  double off = ideal > 0 ? 100.0 * (wall - ideal) / ideal : 0.0;
  // The upper edge of the bin in which the given share of retraces is reached.
  auto percentile = [&](double share) {
    // Rounds to the nearest count: of 200 retraces, p99 looks for the 198th smallest lateness. The
    // floor of 1 below keeps empty leading bins from matching.
    auto wanted = static_cast<uint64_t>(share * static_cast<double>(retraces_) + 0.5);
    uint64_t seen = 0;
    for (int b = 0; b < kBins; ++b) {
      seen += histogram_[b];
      if (seen >= std::max<uint64_t>(wanted, 1)) {
        // A bin's upper edge can lie above every lateness in it, so the result is capped at the
        // maximum.
        return std::min((b + 1) * kBinMicroseconds / 1000.0, TicksToMs(max_lateness_));
      }
    }
    return TicksToMs(max_lateness_);
  };
  char schedule[64] = "on schedule";
  if (slipped_ > 0) {
    std::snprintf(schedule, sizeof schedule, "%llu %s slipped",
                  static_cast<unsigned long long>(slipped_),
                  slipped_ == 1 ? "retrace" : "retraces");
  }
  std::snprintf(line, sizeof line,
                "%llu retraces in %.3f s (ideal %.3f s, %+.3f%%); %s; %llu late by more than "
                "1 ms; lateness p50 %.2f ms, p99 %.2f ms, max %.2f ms; CPU %.1f%% of one core",
                static_cast<unsigned long long>(retraces_), wall, ideal, off, schedule,
                static_cast<unsigned long long>(late_), percentile(0.50), percentile(0.99),
                TicksToMs(max_lateness_), cpu);
  return line;
}

}  // namespace host
