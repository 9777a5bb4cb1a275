// --record FILE and --size WxH: what kind of recording the file name asks
// for, and at what picture size.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace host {

enum class RecordKind {
  kMkv,  // .mkv: the 320x200 pictures as they are, lossless, FLAC sound
  kMp4,  // .mp4: 4:3 H.264 in yuv420p with AAC sound, for players and video sites
  kWav,  // .wav: the music alone
};

struct RecordRequest {
  std::filesystem::path path;
  RecordKind kind = RecordKind::kMkv;
  int width = 320;  // of the encoded pictures
  int height = 200;
};

// The default picture of a .mp4: every VGA pixel an exact 5x6 block.
inline constexpr int kMp4Width = 1600;
inline constexpr int kMp4Height = 1200;

// The request for `path` (and `size` as given to --size), or the one-line
// reason why the command line is wrong.
std::variant<RecordRequest, std::string> ParseRecordRequest(const std::string& path,
                                                            const std::optional<std::string>& size);

}  // namespace host
