#include "host/recorder/record_progress.h"

#include <chrono>
#include <cinttypes>

#include "host/os/terminal.h"

namespace host {
namespace {

constexpr double kRedrawSeconds = 0.25;
constexpr int kDefaultColumns = 80;
constexpr int kNarrowestBar = 10, kWidestBar = 40;
// Before this much is done the estimate of the time left is noise.
constexpr double kEstimateAfterSeconds = 0.5;

std::string MinutesSeconds(double seconds) {
  auto s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressBar::ProgressBar(FILE* out, bool terminal, int columns, std::string label, uint64_t total,
                         Clock clock)
    : out_(out),
      terminal_(terminal),
      columns_(columns),
      label_(std::move(label)),
      total_(total),
      clock_(std::move(clock)),
      start_(clock_()) {}

std::unique_ptr<ProgressBar> ProgressBar::ForStderr(std::string label, uint64_t total) {
  bool terminal = os::IsTerminal(stderr);
  int columns = os::TerminalColumns(stderr).value_or(kDefaultColumns);
  return std::make_unique<ProgressBar>(stderr, terminal, columns, std::move(label), total,
                                       SteadySeconds);
}

void ProgressBar::Update(uint64_t done) {
  if (!terminal_) return;
  double now = clock_();
  if (last_draw_ >= 0 && now - last_draw_ < kRedrawSeconds) return;
  last_draw_ = now;
  Draw(Line(done, now - start_));
}

void ProgressBar::Finishing() {
  if (!terminal_) return;
  Draw(label_ + ": finishing the file...");
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  drawn_ = false;
}

void ProgressBar::Draw(const std::string& line) {
  // One character short of the width: a full line would wrap on some
  // terminals, and \r would then redraw only its last row.
  std::string fitted = line.substr(0, columns_ > 1 ? columns_ - 1 : 0);
  std::fprintf(out_, "\r\033[K%s", fitted.c_str());
  std::fflush(out_);
  drawn_ = true;
}

// The label, a bar and the figures; on a narrow terminal the bar goes
// first, then the label: the figures are what the line is for.
std::string ProgressBar::Line(uint64_t done, double elapsed) const {
  if (done > total_) done = total_;
  char counts[96];
  // The count as wide as the total, so that the bar keeps its width.
  int digits = std::snprintf(nullptr, 0, "%" PRIu64, total_);
  std::snprintf(counts, sizeof counts, "%*" PRIu64 "/%" PRIu64 " frames  %s elapsed", digits, done,
                total_, MinutesSeconds(elapsed).c_str());
  std::string figures = counts;
  if (done > 0 && elapsed >= kEstimateAfterSeconds) {
    figures += "  " + MinutesSeconds(elapsed * static_cast<double>(total_ - done) / done) + " left";
  } else {
    figures += "  -:-- left";
  }
  const int room = columns_ - 1;
  int bar = room - static_cast<int>(label_.size() + figures.size()) - 4;  // "label [bar] figures"
  if (bar >= kNarrowestBar) {
    int width = bar < kWidestBar ? bar : kWidestBar;
    int filled = total_ > 0 ? static_cast<int>(done * width / total_) : width;
    return label_ + " [" + std::string(filled, '#') + std::string(width - filled, '.') + "] " +
           figures;
  }
  if (static_cast<int>(label_.size() + 1 + figures.size()) <= room) return label_ + " " + figures;
  return figures;
}

}  // namespace host
