// The one-line progress bar of a long recording: frames done of the total,
// time elapsed and an estimate of the time left, redrawn in place on a
// terminal at most four times a second, and wiped when the work is done.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace host {

class ProgressBar {
 public:
  using Clock = std::function<double()>;  // seconds from any origin

  // Draws on `out` only if `terminal`; `columns` is the width to fit in.
  ProgressBar(FILE* out, bool terminal, int columns, std::string label, uint64_t total,
              Clock clock);
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // On stderr, if it is a terminal, fitted to its width.
  static std::unique_ptr<ProgressBar> ForStderr(std::string label, uint64_t total);

  void Update(uint64_t done);
  // The frames are all in; the encoders and the file are being finished.
  void Finishing();
  // Removes the line, if one was drawn.
  void Clear();

 private:
  void Draw(const std::string& line);
  std::string Line(uint64_t done, double elapsed) const;

  FILE* out_;
  bool terminal_;
  int columns_;
  std::string label_;
  uint64_t total_;
  Clock clock_;
  double start_;
  double last_draw_ = -1.0;
  bool drawn_ = false;
};

}  // namespace host
