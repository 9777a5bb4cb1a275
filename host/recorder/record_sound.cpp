#include "host/recorder/record_sound.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace host {
namespace {

constexpr int kChannels = 2;
constexpr int kAacBitRate = 192'000;
// Frames per encoder call where the codec takes any number.
constexpr int kFreeFrameSize = 4096;
// Silence past the end that the resampler's filter reaches into.
constexpr uint64_t kTailFrames = 256;

const int16_t* Zeros() {
  static const std::vector<int16_t> zeros(kFreeFrameSize * kChannels, 0);
  return zeros.data();
}

CodecContextPtr SoundContext(RecordKind kind, const std::string& name) {
  CodecContextPtr c;
  switch (kind) {
    case RecordKind::kMkv:
      c = NewCodecContext("flac", name);
      c->sample_fmt = AV_SAMPLE_FMT_S16;
      break;
    case RecordKind::kMp4:
      c = NewCodecContext("aac", name);
      c->sample_fmt = AV_SAMPLE_FMT_FLTP;
      c->bit_rate = kAacBitRate;
      break;
    case RecordKind::kWav:
      c = NewCodecContext("pcm_s16le", name);
      c->sample_fmt = AV_SAMPLE_FMT_S16;
      break;
  }
  c->sample_rate = SoundTrack::kRate;
  c->time_base = AVRational{1, SoundTrack::kRate};
  av_channel_layout_default(&c->ch_layout, kChannels);
  return c;
}

// Output samples from tick `from` to tick `to`, rounded to the nearest.
uint64_t SamplesBetween(machine::Tick from, machine::Tick to) {
  if (to <= from) return 0;
  machine::Tick d = to - from;
  return (d * SoundTrack::kRate + machine::kTicksPerSecond / 2) / machine::kTicksPerSecond;
}

}  // namespace

SoundTrack::SoundTrack(MediaFile& file, RecordKind kind)
    : file_(file), kind_(kind), frame_(av_frame_alloc()) {
  if (!frame_) throw std::bad_alloc();
  encoder_ = std::make_unique<Encoder>(file, SoundContext(kind, file.name()), nullptr);
  const AVCodecContext& c = encoder_->context();
  bool any_size = c.frame_size == 0 || (c.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  frame_size_ = any_size ? kFreeFrameSize : c.frame_size;
  fifo_ = av_audio_fifo_alloc(c.sample_fmt, kChannels, frame_size_ * 2);
  if (fifo_ == nullptr || av_samples_alloc_array_and_samples(&silence_, nullptr, kChannels,
                                                             frame_size_, c.sample_fmt, 0) < 0) {
    throw std::bad_alloc();
  }
  av_samples_set_silence(silence_, 0, frame_size_, kChannels, c.sample_fmt);
}

SoundTrack::~SoundTrack() {
  swr_free(&swr_);
  if (fifo_ != nullptr) av_audio_fifo_free(fifo_);
  if (out_ != nullptr) av_freep(&out_[0]);
  av_freep(&out_);
  if (silence_ != nullptr) av_freep(&silence_[0]);
  av_freep(&silence_);
}

void SoundTrack::MusicBegin(uint32_t rate, uint64_t first_frame) {
  if (state_ != State::kWaiting || rate == 0) return;
  const AVCodecContext& c = encoder_->context();
  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, kChannels);
  AVChannelLayout out = stereo;
  int rc = swr_alloc_set_opts2(&swr_, &out, c.sample_fmt, kRate, &stereo, AV_SAMPLE_FMT_S16,
                               static_cast<int>(rate), 0, nullptr);
  if (rc >= 0) rc = swr_init(swr_);
  if (rc < 0) file_.Fail("the resampler would not start", rc);
  in_rate_ = rate;
  if (kind_ == RecordKind::kWav) {
    // The music alone begins where the music does.
    in_next_ = first_frame;
    origin_ = first_frame * machine::kTicksPerSecond / rate;
  } else {
    // Silence may have gone out already (a start after the first retrace):
    // the resampler starts at the first grid frame not yet covered, the
    // gap to it padded to the nearest sample.
    in_next_ = (Produced() * rate + kRate - 1) / kRate;
    PadTo((in_next_ * kRate + rate / 2) / rate);
    FeedSilenceTo(first_frame);
  }
  state_ = State::kPlaying;
}

void SoundTrack::MusicWrite(const int16_t* stereo, size_t frames) {
  if (state_ != State::kPlaying) return;
  Feed(stereo, frames);
}

void SoundTrack::MusicEnd() {
  if (state_ == State::kPlaying) state_ = State::kStopped;
}

void SoundTrack::Reach(machine::Tick t) {
  if (state_ == State::kStopped) FeedSilenceTo(t * in_rate_ / machine::kTicksPerSecond);
  // No music yet, most likely none at all (the show starts it before its
  // first retrace): silence as the pictures go. The music alone waits.
  if (state_ == State::kWaiting && kind_ != RecordKind::kWav) PadTo(SamplesBetween(0, t));
}

void SoundTrack::Finish(machine::Tick end) {
  const uint64_t total = SamplesBetween(origin_, end);
  limit_ = total;
  if (state_ != State::kWaiting) {
    // The frames that sound up to `end`, then some silence for the filter's
    // reach, then whatever the resampler still holds.
    FeedSilenceTo(end * in_rate_ / machine::kTicksPerSecond + kTailFrames);
    Collect(nullptr, 0);
  }
  // Never began (the music could not play), or the resampler came out a
  // sample short: silence makes up the length.
  PadTo(total);
  while (sent_ < total) Encode(std::min<uint64_t>(total - sent_, frame_size_));
  encoder_->Send(nullptr);
}

uint64_t SoundTrack::Produced() const {
  return sent_ + static_cast<uint64_t>(av_audio_fifo_size(fifo_));
}

void SoundTrack::PadTo(uint64_t samples) {
  while (Produced() < samples) {
    int n = static_cast<int>(std::min<uint64_t>(samples - Produced(), frame_size_));
    if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(silence_), n) < n) {
      throw std::bad_alloc();
    }
    EncodeFull();
  }
}

void SoundTrack::Feed(const int16_t* stereo, size_t frames) {
  while (frames > 0) {
    int n = static_cast<int>(std::min<size_t>(frames, kFreeFrameSize));
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(stereo)};
    Collect(in, n);
    stereo += static_cast<size_t>(n) * kChannels;
    frames -= n;
    in_next_ += n;
  }
}

void SoundTrack::FeedSilenceTo(uint64_t grid_frame) {
  while (in_next_ < grid_frame)
    Feed(Zeros(), std::min<uint64_t>(grid_frame - in_next_, kFreeFrameSize));
}

// Resamples `frames` input frames (none: drains the resampler) into the fifo
// and encodes every whole encoder frame it then holds.
void SoundTrack::Collect(const uint8_t* const* in, int frames) {
  int room = swr_get_out_samples(swr_, frames);
  if (room > out_capacity_) {
    if (out_ != nullptr) av_freep(&out_[0]);
    av_freep(&out_);
    const AVCodecContext& c = encoder_->context();
    if (av_samples_alloc_array_and_samples(&out_, nullptr, kChannels, room, c.sample_fmt, 0) < 0) {
      throw std::bad_alloc();
    }
    out_capacity_ = room;
  }
  int got = swr_convert(swr_, out_, out_capacity_, const_cast<const uint8_t**>(in), frames);
  if (got < 0) file_.Fail("the resampler failed", got);
  if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(out_), got) < got) throw std::bad_alloc();
  EncodeFull();
}

void SoundTrack::EncodeFull() {
  while (av_audio_fifo_size(fifo_) >= frame_size_ && sent_ + frame_size_ <= limit_) {
    Encode(frame_size_);
  }
}

void SoundTrack::Encode(size_t samples) {
  const AVCodecContext& c = encoder_->context();
  av_frame_unref(frame_.get());
  frame_->nb_samples = static_cast<int>(samples);
  frame_->format = c.sample_fmt;
  frame_->sample_rate = kRate;
  av_channel_layout_copy(&frame_->ch_layout, &c.ch_layout);
  if (av_frame_get_buffer(frame_.get(), 0) < 0) throw std::bad_alloc();
  int got = av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), frame_->nb_samples);
  if (got < frame_->nb_samples) throw std::bad_alloc();
  frame_->pts = static_cast<int64_t>(sent_);
  sent_ += samples;
  encoder_->Send(frame_.get(), static_cast<int64_t>(samples));
}

}  // namespace host
