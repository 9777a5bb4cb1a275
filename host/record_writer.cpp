#include "host/record_writer.h"

#include <new>

#include "host/options.h"
#include "host/record_media.h"
#include "host/record_progress.h"
#include "host/record_sound.h"
#include "host/record_video.h"

namespace host {
namespace {

struct Container {
  const char* format;
  const char* options;
};

Container ContainerFor(RecordKind kind) {
  switch (kind) {
    case RecordKind::kMaster:
      return {"matroska", ""};
    case RecordKind::kSharing:
      // The index in front, so that players and sites can start before the
      // whole file has arrived; edits timed in the video's own units, so
      // that the first picture starts exactly at its retrace.
      return {"mp4", "movflags=+faststart:movie_timescale=125875"};
    case RecordKind::kMusic:
      return {"wav", ""};
  }
  return {"matroska", ""};
}

}  // namespace

RecordWriter::RecordWriter(const RecordRequest& request)
    : request_(request), output_(request.path) {
  Container container = ContainerFor(request.kind);
  file_ = std::make_unique<MediaFile>(output_.temp_path(), container.format, request.path.string());
  if (request.kind != RecordKind::kMusic) video_ = std::make_unique<VideoTrack>(*file_, request);
  sound_ = std::make_unique<SoundTrack>(*file_, request.kind);
  file_->Begin(container.options);
}

RecordWriter::~RecordWriter() = default;

void RecordWriter::ShowProgress(uint64_t total) {
  progress_ = ProgressBar::ForStderr("zunk: recording " + request_.path.filename().string(), total);
}

// A failure in the middle of the show stops the recording and the show; the
// session reports it once the show has unwound.
template <typename Step>
void RecordWriter::Guard(Step step) {
  if (failure_) return;
  try {
    step();
  } catch (const std::bad_alloc&) {
    failure_ = "cannot record " + request_.path.string() + ": out of memory";
  } catch (const std::exception& e) {
    failure_ = e.what();
  }
  if (!failure_) return;
  if (progress_) progress_->Clear();
  machine::RequestHalt(kExitFailure);
}

void RecordWriter::ModeSet(uint8_t mode, machine::Tick t) {
  if (mode != machine::kMode13h) text_mode_ = t;
}

void RecordWriter::Retrace(uint64_t k, machine::Tick, const machine::Picture& picture) {
  Guard([&] {
    if (video_) video_->Put(k, picture);
    sound_->Reach(machine::RetraceTick(k));
    frames_ = k + 1;
    if (progress_) progress_->Update(frames_);
  });
}

void RecordWriter::Begin(uint32_t rate, uint64_t first_frame) {
  Guard([&] { sound_->MusicBegin(rate, first_frame); });
}

void RecordWriter::Write(const int16_t* stereo, size_t frames) {
  Guard([&] { sound_->MusicWrite(stereo, frames); });
}

void RecordWriter::End() {
  Guard([&] { sound_->MusicEnd(); });
}

void RecordWriter::Commit() {
  if (progress_) progress_->Finishing();
  // The last picture is shown for a whole frame period, and the sound lasts
  // exactly as long.
  machine::Tick end = frames_ > 0 ? machine::RetraceTick(frames_) : text_mode_;
  try {
    if (video_) video_->Finish();
    sound_->Finish(end);
    file_->End();
    output_.Commit();
  } catch (const std::bad_alloc&) {
    if (progress_) progress_->Clear();
    throw std::runtime_error("cannot record " + request_.path.string() + ": out of memory");
  } catch (...) {
    if (progress_) progress_->Clear();
    throw;
  }
  if (progress_) progress_->Clear();
}

}  // namespace host
