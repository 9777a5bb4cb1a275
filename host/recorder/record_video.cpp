#include "host/recorder/record_video.h"

#include <algorithm>

#include "host/picture/picture_converter.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/pixfmt.h>
}

namespace host {
namespace {

constexpr int64_t kFramePeriod = machine::kTicksPerFrame / kTicksPerVideoUnit;  // 1796
// The lossless master: slices so that the encoder can use several cores,
// every frame a key frame and every slice with a CRC, as archives want.
constexpr const char* kMasterOptions = "slicecrc=1";
constexpr int kMasterSlices = 4;
// Sharing: x264's fastest preset, the only one that keeps a 1600x1200
// encode at three times real time on two cores. It leaves out the deblocking
// filter, which would only soften the block edges, and the loss stays where
// yuv420p puts it anyway (colour at the edges); CABAC, which that preset
// drops, takes a third off the file for next to no time. Two-second key
// frame distance for seeking.
constexpr const char* kSharingOptions = "preset=ultrafast:crf=18:x264-params=cabac=1";
constexpr int kSharingKeyInterval = 140;
// x264 by itself takes one and a half frame threads a core; with nothing but
// P frames they mostly wait on each other, and past eight a 1600x1200
// encode gets slower again (twice as slow at 22 threads on 15 cores).
constexpr int kSharingMaxThreads = 8;

CodecContextPtr MasterContext(const std::string& name) {
  auto c = NewCodecContext("ffv1", name);
  c->width = machine::kScreenWidth;
  c->height = machine::kScreenHeight;
  c->pix_fmt = AV_PIX_FMT_0RGB32;
  // 320x200 on a 4:3 screen: each pixel 5/6 as wide as it is tall.
  c->sample_aspect_ratio = AVRational{5, 6};
  c->color_range = AVCOL_RANGE_JPEG;
  c->colorspace = AVCOL_SPC_RGB;
  c->color_primaries = AVCOL_PRI_BT709;
  c->color_trc = AVCOL_TRC_IEC61966_2_1;
  c->level = 3;
  c->slices = kMasterSlices;
  c->gop_size = 1;
  c->thread_count = 0;  // a slice a thread, as many as the machine has
  return c;
}

CodecContextPtr SharingContext(const RecordRequest& request, const std::string& name) {
  auto c = NewCodecContext("libx264", name);
  c->width = request.width;
  c->height = request.height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->sample_aspect_ratio = AVRational{1, 1};
  c->color_range = AVCOL_RANGE_MPEG;
  c->colorspace = AVCOL_SPC_BT709;
  c->color_primaries = AVCOL_PRI_BT709;
  c->color_trc = AVCOL_TRC_BT709;
  c->chroma_sample_location = AVCHROMA_LOC_CENTER;
  c->gop_size = kSharingKeyInterval;
  c->thread_count = std::min(av_cpu_count(), kSharingMaxThreads);
  return c;
}

}  // namespace

VideoTrack::VideoTrack(MediaFile& file, const RecordRequest& request) : frame_(av_frame_alloc()) {
  if (!frame_) throw std::bad_alloc();
  std::string name = request.path.string();
  bool master = request.kind == RecordKind::kMaster;
  auto context = master ? MasterContext(name) : SharingContext(request, name);
  context->time_base = kVideoTimeBase;
  context->framerate = kFrameRate;
  frame_->format = context->pix_fmt;
  frame_->width = context->width;
  frame_->height = context->height;
  encoder_ = std::make_unique<Encoder>(file, std::move(context),
                                       master ? kMasterOptions : kSharingOptions);
  if (int rc = av_frame_get_buffer(frame_.get(), 0); rc < 0) file.Fail("", rc);
  if (!master) scaler_ = std::make_unique<YuvScaler>(request.width, request.height);
}

void VideoTrack::Put(uint64_t k, const machine::Picture& picture) {
  // Normally a no-op: the encoders copy what they keep.
  if (int rc = av_frame_make_writable(frame_.get()); rc < 0) throw std::bad_alloc();
  if (scaler_) {
    std::array<Plane, 3> planes;
    for (int i = 0; i < 3; ++i) planes[i] = {frame_->data[i], frame_->linesize[i]};
    scaler_->Convert(picture, planes);
  } else {
    ConvertPicture(picture, reinterpret_cast<uint32_t*>(frame_->data[0]), frame_->linesize[0] / 4);
  }
  frame_->pts = static_cast<int64_t>(machine::RetraceTick(k) / kTicksPerVideoUnit);
  frame_->pkt_duration = kFramePeriod;
  encoder_->Send(frame_.get(), kFramePeriod);
}

void VideoTrack::Finish() {
  encoder_->Send(nullptr, kFramePeriod);
}

}  // namespace host
