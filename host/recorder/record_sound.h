// The sound of a recording: the music as the player renders it on the
// virtual clock, resampled to 48 kHz and placed in the file at the tick it
// was rendered for, with silence wherever no music plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/recorder/record_media.h"
#include "host/recorder/record_request.h"
#include "machine/machine.h"

struct SwrContext;
struct AVAudioFifo;

namespace host {

class SoundTrack {
 public:
  static constexpr int kRate = 48000;

  // .mkv: FLAC; .mp4: AAC; .wav: 16-bit PCM. The file's time 0 is the mode
  // set, but for the music alone (.wav) it is the tick the music starts at.
  SoundTrack(MediaFile& file, RecordKind kind);
  ~SoundTrack();
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  // The music, as a player delivers it: stereo 16-bit frames on the grid of
  // `rate`, where frame n sounds from n / rate s after the mode set; it
  // starts at frame `first_frame`, and no frame follows MusicEnd.
  void MusicBegin(uint32_t rate, uint64_t first_frame);
  void MusicWrite(const int16_t* stereo, size_t frames);
  void MusicEnd();

  // The show has reached tick t: silence up to it where no music plays, so
  // the sound stays interleaved with the pictures.
  void Reach(machine::Tick t);

  // The sound ends at tick `end`: silence to there, then the rest drained
  // out of the resampler and the encoder.
  void Finish(machine::Tick end);

 private:
  enum class State { kWaiting, kPlaying, kStopped };

  // Output samples made so far: handed to the encoder or waiting for it.
  uint64_t Produced() const;
  // Silence until `samples` have been made.
  void PadTo(uint64_t samples);
  void Feed(const int16_t* stereo, size_t frames);
  void FeedSilenceTo(uint64_t grid_frame);
  void Collect(const uint8_t* const* in, int frames);
  void Encode(size_t samples);
  void EncodeFull();

  MediaFile& file_;
  RecordKind kind_;
  std::unique_ptr<Encoder> encoder_;
  FramePtr frame_;
  int frame_size_ = 0;
  SwrContext* swr_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  uint8_t** out_ = nullptr;  // the resampler's output, planes of out_capacity_ samples
  int out_capacity_ = 0;
  uint8_t** silence_ = nullptr;  // planes of one encoder frame of silence

  State state_ = State::kWaiting;
  machine::Tick origin_ = 0;  // the tick of the file's time 0
  uint32_t in_rate_ = 0;
  uint64_t in_next_ = 0;         // the grid frame the resampler takes next
  uint64_t sent_ = 0;            // samples handed to the encoder
  uint64_t limit_ = UINT64_MAX;  // samples the file holds, once Finish knows
};

}  // namespace host
