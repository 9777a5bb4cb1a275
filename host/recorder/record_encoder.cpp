// The encoding of a recording with FFmpeg: the container and its tracks.
#include <memory>

#include "host/recorder/record_encoding.h"
#include "host/recorder/record_media.h"
#include "host/recorder/record_sound.h"
#include "host/recorder/record_video.h"

namespace host {
namespace {

struct Container {
  const char* format;
  const char* options;
};

Container ContainerFor(RecordKind kind, bool seekable) {
  switch (kind) {
    case RecordKind::kMkv:
      return {"matroska", ""};
    case RecordKind::kMp4:
      // Edits timed in the video's own units, so that the first picture
      // starts exactly at its retrace; in a file the index goes in front,
      // so that players and sites can start before the whole file has
      // arrived; into a pipe, fragments that can be played as they come.
      return {"mp4", seekable ? "movflags=+faststart:movie_timescale=125875"
                              : "movflags=+frag_keyframe+empty_moov+default_base_moof:"
                                "movie_timescale=125875"};
    case RecordKind::kWav:
      return {"wav", ""};
  }
  return {"matroska", ""};
}

class FfmpegEncoding : public RecordEncoding {
 public:
  FfmpegEncoding(const RecordRequest& request, const EncodingTarget& target) {
    Container container = ContainerFor(request.kind, target.seekable);
    file_ = std::make_unique<MediaFile>(target.url, container.format, request.path.string());
    if (request.kind != RecordKind::kWav) {
      video_ = std::make_unique<VideoTrack>(*file_, request);
    }
    sound_ = std::make_unique<SoundTrack>(*file_, request.kind);
    file_->Begin(container.options);
  }

  void Picture(uint64_t k, const machine::Picture& picture) override {
    if (video_) video_->Put(k, picture);
  }
  void Reach(machine::Tick t) override { sound_->Reach(t); }
  void MusicBegin(uint32_t rate, uint64_t first_frame) override {
    sound_->MusicBegin(rate, first_frame);
  }
  void MusicWrite(const int16_t* stereo, size_t frames) override {
    sound_->MusicWrite(stereo, frames);
  }
  void MusicEnd() override { sound_->MusicEnd(); }
  void Finish(machine::Tick end) override {
    if (video_) video_->Finish();
    sound_->Finish(end);
    file_->End();
  }

 private:
  // The tracks hold a reference to the file, which outlives them.
  std::unique_ptr<MediaFile> file_;
  std::unique_ptr<VideoTrack> video_;
  std::unique_ptr<SoundTrack> sound_;
};

}  // namespace

std::unique_ptr<RecordEncoding> OpenEncoding(const RecordRequest& request,
                                             const EncodingTarget& target) {
  return std::make_unique<FfmpegEncoding>(request, target);
}

}  // namespace host
