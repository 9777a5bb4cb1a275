#include "host/recorder/record_writer.h"

#include <new>

#include "host/base/exit_codes.h"
#include "host/os/pipe_wait.h"
#include "host/recorder/record_encoding.h"
#include "host/recorder/record_loader.h"
#include "host/recorder/record_progress.h"

namespace host {

RecordWriter::RecordWriter(const RecordRequest& request)
    : request_(request), output_(request.path) {
  // A pipe or device goes to FFmpeg as the descriptor already open on it.
  bool seekable = output_.temp_path() != output_.path();
  EncodingTarget target{seekable ? "file:" + output_.temp_path().string()
                                 : "pipe:" + std::to_string(fileno(output_.stream())),
                        seekable};
  const RecorderModule* recorder = nullptr;
  try {
    recorder = &LoadRecorder();
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("cannot record " + request.path.string() + ": " + e.what());
  }
  encoding_ = recorder->open(request, target);
}

RecordWriter::~RecordWriter() = default;

bool RecordWriter::ReaderGone() {
  if (output_.temp_path() != output_.path()) return false;
  return os::ReaderGone(output_.stream());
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
    encoding_->Picture(k, picture);
    encoding_->Reach(machine::RetraceTick(k));
    frames_ = k + 1;
    if (progress_) progress_->Update(frames_);
  });
}

void RecordWriter::Begin(uint32_t rate, uint64_t first_frame) {
  Guard([&] { encoding_->MusicBegin(rate, first_frame); });
}

void RecordWriter::Write(const int16_t* stereo, size_t frames) {
  Guard([&] { encoding_->MusicWrite(stereo, frames); });
}

void RecordWriter::End() {
  Guard([&] { encoding_->MusicEnd(); });
}

void RecordWriter::Commit() {
  if (progress_) progress_->Finishing();
  // The last picture is shown for a whole frame period, and the sound lasts
  // exactly as long.
  machine::Tick end = frames_ > 0 ? machine::RetraceTick(frames_) : text_mode_;
  try {
    if (!reader_gone_) {
      encoding_->Finish(end);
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
