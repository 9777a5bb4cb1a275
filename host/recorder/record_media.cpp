/*
 * Turns encoder settings and raw frames into a finished container file through FFmpeg, with
 * failures raised as one-line RecordErrors. A MediaFile comes first, then an Encoder for each
 * context from NewCodecContext, since building one adds its stream and the streams must exist
 * before Begin writes the header. Encoder::Send then passes packets to MediaFile::Write; a last
 * Send of nullptr drains each encoder before End writes the trailer. Encoders borrow the file and
 * a stream it owns, so the MediaFile must outlive them. The log callback and MediaFile::Fail share
 * one stored error line.
 */
#include "host/recorder/record_media.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace host {
namespace {

struct DictionaryFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};
using Dictionary = std::unique_ptr<AVDictionary, DictionaryFree>;

Dictionary ParseOptions(const char* options) {
  AVDictionary* dict = nullptr;
  // Null or empty options leave dict null, which FFmpeg takes as no options.
  if (options != nullptr && *options != '\0') av_dict_parse_string(&dict, options, "=", ":", 0);
  return Dictionary(dict);
}

// FFmpeg's own log would put its chatter and its half of every error on
// stderr; it is kept instead, and its last error joins our one-line message.
std::mutex log_mutex;
// Guarded by log_mutex, because FFmpeg may log from its codec threads.
std::string last_log_error;

// Levels rise with verbosity, so anything above AV_LOG_ERROR is mere talk. A later error replaces
// an earlier one, and text past 511 bytes is cut.
void KeepErrors(void*, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '.')) line.pop_back();
  std::lock_guard lock(log_mutex);
  last_log_error = line;
}

// Emptied as it is read, so that a later failure cannot quote this one's reason.
std::string TakeLogError() {
  std::lock_guard lock(log_mutex);
  return std::exchange(last_log_error, {});
}

}  // namespace

void QuietFfmpegLog() {
  av_log_set_callback(KeepErrors);
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

CodecContextPtr NewCodecContext(const char* name, const std::string& file_name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  if (context == nullptr) {
    throw RecordError("cannot record " + file_name + ": this FFmpeg has no " + name +
                      " encoder (install Debian's libavcodec59)");
  }
  // Still unopened: the caller sets its fields before Encoder opens it.
  return CodecContextPtr(context);
}

MediaFile::MediaFile(std::string url, const char* format, std::string name)
    : url_(std::move(url)), name_(std::move(name)) {
  QuietFfmpegLog();
  int rc = avformat_alloc_output_context2(&context_, nullptr, format, url_.c_str());
  if (rc < 0 || context_ == nullptr) Fail("", rc);
}

MediaFile::~MediaFile() {
  // open_ is true only between a successful avio_open and End, so an abandoned recording is closed
  // here, without a trailer.
  if (open_) avio_closep(&context_->pb);
  avformat_free_context(context_);
}

bool MediaFile::WantsGlobalHeader() const {
  return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

AVStream* MediaFile::AddStream(const AVCodecContext& encoder) {
  AVStream* stream = avformat_new_stream(context_, nullptr);
  if (stream == nullptr) Fail("", AVERROR(ENOMEM));
  int rc = avcodec_parameters_from_context(stream->codecpar, &encoder);
  if (rc < 0) Fail("", rc);
  stream->time_base = encoder.time_base;
  stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
  // Left unset when the encoder has no frame rate, as with sound.
  if (encoder.framerate.num > 0) stream->avg_frame_rate = encoder.framerate;
  return stream;
}

void MediaFile::Begin(const char* options) {
  int rc = avio_open(&context_->pb, url_.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) Fail("", rc);
  // Set before the header is written, so that the destructor closes the file if that fails.
  open_ = true;
  auto dict = ParseOptions(options);
  // FFmpeg frees the dictionary it is given and puts back one of the options it did not use, so
  // the owner must let go first. The remainder is freed before Fail can throw.
  AVDictionary* raw = dict.release();
  rc = avformat_write_header(context_, &raw);
  av_dict_free(&raw);
  if (rc < 0) Fail("", rc);
}

void MediaFile::Write(AVPacket* packet, AVStream* stream, AVRational from) {
  // The muxer may have replaced the hinted time base in Begin, so it is read afresh for each
  // packet. From 1/70 to 1/1000, a time of 7 becomes 100.
  av_packet_rescale_ts(packet, from, stream->time_base);
  packet->stream_index = stream->index;
  int rc = av_interleaved_write_frame(context_, packet);
  if (rc < 0) Fail("", rc);
}

void MediaFile::End() {
  int rc = av_write_trailer(context_);
  if (rc < 0) Fail("", rc);
  // Read before the close, which frees pb and this error with it.
  if (context_->pb->error < 0) Fail("", context_->pb->error);
  open_ = false;
  rc = avio_closep(&context_->pb);
  if (rc < 0) Fail("", rc);
}

void MediaFile::Fail(const std::string& what, int code) const {
  // A write that failed leaves its reason on the file rather than the call:
  // a full disk shows first as an encoder or muxer error.
  if (context_ != nullptr && context_->pb != nullptr && context_->pb->error < 0) {
    throw RecordError("cannot write " + name_ + ": " + AvError(context_->pb->error));
  }
  if (what.empty()) throw RecordError("cannot write " + name_ + ": " + AvError(code));
  // The logged line usually says more than the code, which may be as vague as "Invalid argument".
  std::string detail = TakeLogError();
  throw RecordError("cannot record " + name_ + ": " + what + " (" +
                    (detail.empty() ? AvError(code) : detail) + ")");
}

Encoder::Encoder(MediaFile& file, CodecContextPtr context, const char* options)
    : file_(file), context_(std::move(context)), packet_(av_packet_alloc()) {
  if (!packet_) throw std::bad_alloc();
  // Must precede avcodec_open2, which is when the encoder decides where its headers go.
  if (file_.WantsGlobalHeader()) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  auto dict = ParseOptions(options);
  AVDictionary* raw = dict.release();
  const AVCodec* codec = context_->codec;  // a failed open forgets it
  int rc = avcodec_open2(context_.get(), codec, &raw);
  av_dict_free(&raw);
  if (rc < 0) file_.Fail(std::string("the ") + codec->name + " encoder would not start", rc);
  // Only an opened context has the final parameters and extradata that AddStream copies.
  stream_ = file_.AddStream(*context_);
}

void Encoder::Send(const AVFrame* frame, int64_t duration) {
  int rc = avcodec_send_frame(context_.get(), frame);
  if (rc < 0) file_.Fail(std::string("the ") + context_->codec->name + " encoder failed", rc);
  for (;;) {
    rc = avcodec_receive_packet(context_.get(), packet_.get());
    // EAGAIN means the encoder wants another frame, EOF that a drain is complete. Emptying it here
    // each time leaves room for the next frame; one frame may yield no packet or several.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    if (rc < 0) file_.Fail(std::string("the ") + context_->codec->name + " encoder failed", rc);
    // Filled in before Write, which rescales the duration along with the timestamps.
    if (packet_->duration == 0) packet_->duration = duration;
    file_.Write(packet_.get(), stream_, context_->time_base);
    av_packet_unref(packet_.get());
  }
}

}  // namespace host
