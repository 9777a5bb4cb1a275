// The pictures of the VGA output as a video stream: one frame per retrace,
// shown from that retrace's tick for one frame period, so the stream runs at
// the VGA refresh itself (125875/1796 Hz) and never drops or repeats one.
#pragma once

#include <memory>

#include "host/recorder/record_media.h"
#include "host/recorder/record_request.h"
#include "host/recorder/record_scaler.h"
#include "machine/board.h"

namespace host {

// The stream's time base: 1/125,875 s, exactly 200 dot-clock ticks. A frame
// period is 1796 of them, and retrace 0 comes at 1648: a time base of one
// whole frame could not place the first picture at its tick.
inline constexpr machine::Tick kTicksPerVideoUnit = 200;
inline constexpr AVRational kVideoTimeBase{1, int(machine::kTicksPerSecond / kTicksPerVideoUnit)};
inline constexpr AVRational kFrameRate{int(machine::kTicksPerSecond / kTicksPerVideoUnit),
                                       int(machine::kTicksPerFrame / kTicksPerVideoUnit)};
static_assert(machine::kTicksPerSecond % kTicksPerVideoUnit == 0);
static_assert(machine::kTicksPerFrame % kTicksPerVideoUnit == 0);
static_assert(machine::kRetraceBegin % kTicksPerVideoUnit == 0);

class VideoTrack {
 public:
  // .mkv: FFV1 of the 320x200 pictures in RGB, shown at 4:3 (sample aspect
  // 5:6). .mp4: H.264 yuv420p of request.width x request.height.
  VideoTrack(MediaFile& file, const RecordRequest& request);
  // The picture latched at retrace k.
  void Put(uint64_t k, const machine::Picture& picture);
  void Finish();

 private:
  std::unique_ptr<Encoder> encoder_;
  FramePtr frame_;
  std::unique_ptr<YuvScaler> scaler_;  // .mp4 only
};

}  // namespace host
