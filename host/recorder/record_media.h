// FFmpeg's half of a recording: the container file and the encoders that
// feed it. Only the record_* files see these types.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace host {

// A failure of the encode or of the file, in one line for the user.
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keeps FFmpeg's log off stderr (its last error is added to our messages).
void QuietFfmpegLog();

// FFmpeg's words for an error code.
std::string AvError(int code);

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// The container, written by FFmpeg to `url`: a file by name (so that the
// .mp4 muxer can read its own file back to move the index to the front), or
// "pipe:N" for a descriptor. `name` is the user's name of the file, for
// messages.
class MediaFile {
 public:
  MediaFile(std::string url, const char* format, std::string name);
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  const std::string& name() const { return name_; }
  // Whether encoders must put their headers in extradata.
  bool WantsGlobalHeader() const;
  // A stream for an opened encoder, with the encoder's time base as a hint.
  AVStream* AddStream(const AVCodecContext& encoder);
  // Opens the file and writes the header; `options` go to the muxer.
  void Begin(const char* options);
  // Interleaves and writes a packet of `stream` whose times are in `from`.
  void Write(AVPacket* packet, AVStream* stream, AVRational from);
  // Writes the index and closes the file.
  void End();
  // Throws the RecordError for `code`: "cannot write NAME: reason" when the
  // file is at fault (or `what` is empty), else "cannot record NAME: what".
  [[noreturn]] void Fail(const std::string& what, int code) const;

 private:
  std::string url_;
  std::string name_;
  AVFormatContext* context_ = nullptr;
  bool open_ = false;
};

// An encoder that hands its packets to one stream of a MediaFile.
class Encoder {
 public:
  // Opens `context` (configured by the caller) with `options`
  // ("key=value:key=value", the codec's private options) and adds its stream.
  Encoder(MediaFile& file, CodecContextPtr context, const char* options);
  AVCodecContext& context() { return *context_; }
  AVStream& stream() { return *stream_; }
  // Encodes `frame`, or drains the encoder when it is nullptr, writing every
  // packet that comes out. Packets get `duration` (in the codec's time
  // base) when the encoder leaves it open.
  void Send(const AVFrame* frame, int64_t duration = 0);

 private:
  MediaFile& file_;
  CodecContextPtr context_;
  AVStream* stream_ = nullptr;
  PacketPtr packet_;
};

// An encoder of `name`, or a RecordError saying this FFmpeg lacks it.
CodecContextPtr NewCodecContext(const char* name, const std::string& file_name);

}  // namespace host
