// The encoding half of a recording, behind an interface of the program's own
// types. FFmpeg, and the hundred-odd libraries it brings, live in a module
// of their own (zunk-recorder.so, beside the program) that is loaded only
// when a recording is asked for: watching the show never pays their
// start-up time and memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/recorder/record_request.h"
#include "machine/board.h"

namespace host {

// Where the encoded file goes: "file:NAME" (a file FFmpeg may seek in and
// read back), or "pipe:N" for a descriptor already open on a pipe or device.
struct EncodingTarget {
  std::string url;
  bool seekable = true;
};

class RecordEncoding {
 public:
  virtual ~RecordEncoding() = default;
  // The picture latched at retrace k; a recording of the music alone has no
  // pictures and ignores it.
  virtual void Picture(uint64_t k, const machine::Picture& picture) = 0;
  // The show has reached tick t: the sound is kept interleaved up to it.
  virtual void Reach(machine::Tick t) = 0;
  // The music, as the virtual-time renderer delivers it (see AudioSink).
  virtual void MusicBegin(uint32_t rate, uint64_t first_frame) = 0;
  virtual void MusicWrite(const int16_t* stereo, size_t frames) = 0;
  virtual void MusicEnd() = 0;
  // The recording ends at tick `end`: drains the encoders and completes the
  // file.
  virtual void Finish(machine::Tick end) = 0;
};

// Opens the file and starts the encoders, so that every problem FFmpeg or
// the folder has is found before the show starts. Throws
// std::runtime_error with a one-line reason.
std::unique_ptr<RecordEncoding> OpenEncoding(const RecordRequest& request,
                                             const EncodingTarget& target);

// What the module exports, under the C name kRecorderEntry. A module from
// another build of the program is refused by `abi` and `version`.
struct RecorderModule {
  int abi;
  const char* version;
  std::unique_ptr<RecordEncoding> (*open)(const RecordRequest&, const EncodingTarget&);
};

// Raised whenever RecorderModule, RecordEncoding, RecordRequest or
// EncodingTarget change shape.
inline constexpr int kRecorderAbi = 1;
inline constexpr char kRecorderEntry[] = "zunk_recorder_module";
// The module's name; its file's is the system's for it (os/loaded_module.h).
inline constexpr char kRecorderName[] = "zunk-recorder";

}  // namespace host
