#include "host/record_writer.h"

#include <poll.h>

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

// `seekable`: a file, not a pipe or device written straight through.
Container ContainerFor(RecordKind kind, bool seekable) {
  switch (kind) {
    case RecordKind::kMaster:
      return {"matroska", ""};
    case RecordKind::kSharing:
      // Edits timed in the video's own units, so that the first picture
      // starts exactly at its retrace; in a file the index goes in front,
      // so that players and sites can start before the whole file has
      // arrived; into a pipe, fragments that can be played as they come.
      return {"mp4", seekable ? "movflags=+faststart:movie_timescale=125875"
                              : "movflags=+frag_keyframe+empty_moov+default_base_moof:"
                                "movie_timescale=125875"};
    case RecordKind::kMusic:
      return {"wav", ""};
  }
  return {"matroska", ""};
}

}  // namespace

RecordWriter::RecordWriter(const RecordRequest& request)
    : request_(request), output_(request.path) {
  // A pipe or device goes to FFmpeg as the descriptor already open on it.
  bool seekable = output_.temp_path() != output_.path();
  std::string url = seekable ? "file:" + output_.temp_path().string()
                             : "pipe:" + std::to_string(fileno(output_.stream()));
  Container container = ContainerFor(request.kind, seekable);
  file_ = std::make_unique<MediaFile>(url, container.format, request.path.string());
  if (request.kind != RecordKind::kMusic) video_ = std::make_unique<VideoTrack>(*file_, request);
  sound_ = std::make_unique<SoundTrack>(*file_, request.kind);
  file_->Begin(container.options);
}

RecordWriter::~RecordWriter() = default;

bool RecordWriter::ReaderGone() {
  if (output_.temp_path() != output_.path()) return false;
  pollfd p{fileno(output_.stream()), POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

void RecordWriter::ShowProgress(uint64_t total) {
  progress_ = ProgressBar::ForStderr("zunk: recording " + request_.path.filename().string(), total);
}

// A failure in the middle of the show stops the recording and the show; the
// session reports it once the show has unwound. A pipe whose reader has gone
// is no failure: the reader took what it wanted, and the rest of the show
// goes unrecorded.
template <typename Step>
void RecordWriter::Guard(Step step) {
  if (failure_ || reader_gone_) return;
  try {
    step();
  } catch (const std::bad_alloc&) {
    failure_ = "cannot record " + request_.path.string() + ": out of memory";
  } catch (const std::exception& e) {
    if (ReaderGone()) {
      reader_gone_ = true;
      return;
    }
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
    if (!reader_gone_) {
      if (video_) video_->Finish();
      sound_->Finish(end);
      file_->End();
    }
    output_.Commit();
  } catch (const std::bad_alloc&) {
    if (progress_) progress_->Clear();
    throw std::runtime_error("cannot record " + request_.path.string() + ": out of memory");
  } catch (const std::exception&) {
    if (progress_) progress_->Clear();
    if (!ReaderGone()) throw;
    output_.Commit();
  }
  if (progress_) progress_->Clear();
}

}  // namespace host
