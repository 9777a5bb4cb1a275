// --record FILE: the show as a video file (.mkv, .mp4) or its music alone
// (.wav), taken from the VGA output retrace by retrace and from the music
// renderer sample by sample, on the virtual clock. The recording's clock is
// the show's: nothing is dropped, repeated or shifted.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/base/output_file.h"
#include "host/recorder/record_request.h"
#include "host/sound/audio_sink.h"
#include "machine/board.h"

namespace host {

class RecordEncoding;
class ProgressBar;

class RecordWriter : public machine::Monitor, public AudioSink {
 public:
  // Creates the file beside its final name, loads the recorder and starts
  // the encoders, so that every problem the recorder, FFmpeg or the folder
  // has is found before the show starts. Throws std::runtime_error with a
  // one-line reason.
  explicit RecordWriter(const RecordRequest& request);
  ~RecordWriter() override;

  // A progress bar on stderr (if it is a terminal) for `total` retraces.
  void ShowProgress(uint64_t total);

  void ModeSet(uint8_t mode, machine::Tick t) override;
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;

  // The music, as the virtual-time renderer delivers it.
  void Begin(uint32_t rate, uint64_t first_frame) override;
  void Write(const int16_t* stereo, size_t frames) override;
  void End() override;

  // Why the recording stopped during the show (it has asked the machine to
  // halt), or nullopt.
  const std::optional<std::string>& failure() const { return failure_; }

  // After a show that ran to its end: drains the encoders, completes the
  // file and renames it into place. Throws std::runtime_error.
  void Commit();

 private:
  template <typename Step>
  void Guard(Step step);
  // Written straight into a pipe, FIFO or socket whose reader has closed it.
  bool ReaderGone();

  RecordRequest request_;
  OutputFile output_;
  std::unique_ptr<RecordEncoding> encoding_;
  std::unique_ptr<ProgressBar> progress_;
  uint64_t frames_ = 0;          // retraces recorded
  machine::Tick text_mode_ = 0;  // when the show left mode 13h
  std::optional<std::string> failure_;
  bool reader_gone_ = false;
};

}  // namespace host
