// Where the headless renderer delivers the music, for a file writer to take.
//
// Frames are interleaved stereo (left, right), signed 16 bit, at the mixing
// rate, on the show's sample grid: frame n sounds from tick
// n x 25,175,000 / rate after the mode set (rounded down). Calls come on the
// show's thread, in order: Begin, any number of Write, then End when the
// music stops. A run that is cut short (a signal) may end without End.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // The music starts with frame `first_frame` of the grid at `rate` Hz;
  // the frames before it are silence.
  virtual void Begin(uint32_t rate, uint64_t first_frame) = 0;
  // The next `frames` frames (2 x frames samples).
  virtual void Write(const int16_t* stereo, size_t frames) = 0;
  // The music has stopped: no frame follows; the rest of the show is silent.
  virtual void End() = 0;
};

}  // namespace host
