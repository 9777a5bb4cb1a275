/*
 * Checks the recording's file name and optional size, and gives back either a complete request or
 * one line of complaint. The ending is judged first, because it sets the default picture size and
 * whether a size may be given at all. A size is then split, read as numbers and tested against the
 * encoder's limits, and the first failure ends the work. Nothing here touches the disk.
 */
#include "host/recorder/record_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host {
namespace {

// 4:3 with even sides (yuv420p halves both), up to the largest frame H.264
// (level 6.2) codes at 70 Hz.
constexpr int kMinWidth = 320, kMinHeight = 240;
constexpr int kMaxWidth = 6400, kMaxHeight = 4800;

// Only the last ending counts, in any case: "a.mkv.MP4" is an mp4. A bare ".mp4" is a name without
// an extension, so it gives nullopt.
std::optional<RecordKind> KindOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".mkv") return RecordKind::kMkv;
  if (ext == ".mp4") return RecordKind::kMp4;
  if (ext == ".wav") return RecordKind::kWav;
  return std::nullopt;
}

// A side of up to six digits: anything longer is refused as too large anyway.
std::optional<int> ParseSide(std::string_view text) {
  // Being unsigned, it makes from_chars refuse a minus sign; a plus sign or a space fails too.
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  // On overflow the end is still past the last digit, so 99999999999 arrives here and is reported
  // as too large, not as malformed.
  if (ec == std::errc::result_out_of_range) return 999'999;
  if (ec != std::errc{}) return std::nullopt;
  return static_cast<int>(std::min(value, 999'999u));
}

// "WxH" as two whole numbers, or nullopt.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto w = ParseSide(std::string_view(text).substr(0, x));
  // A second x stays in this half and fails there, as in "1280x960x2".
  auto h = ParseSide(std::string_view(text).substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

std::optional<std::string> SizeTrouble(const std::string& text, int w, int h) {
  std::string head = "--size: " + text + " ";
  if (w > kMaxWidth || h > kMaxHeight) return head + "is larger than H.264 allows, 6400x4800";
  // Whole-number test of the ratio: 1280 * 3 and 960 * 4 are both 3840. The limits above keep the
  // products small.
  if (w * 3 != h * 4) return head + "is not 4:3 (for example 1600x1200, 1280x960 or 960x720)";
  if (w < kMinWidth || h < kMinHeight) return head + "is smaller than the smallest, 320x240";
  // At 4:3 the width is a multiple of 4, so only the height can be odd: 324x243 passes the other
  // tests and stops here.
  if (w % 2 != 0 || h % 2 != 0) {
    return head + "has an odd side, which yuv420p cannot halve (the width must be a multiple of 8)";
  }
  return std::nullopt;
}

}  // namespace

std::variant<RecordRequest, std::string> ParseRecordRequest(
    const std::string& path, const std::optional<std::string>& size) {
  if (path.empty()) return std::string("--record: the file name is empty");
  RecordRequest request;
  request.path = path;
  auto kind = KindOf(request.path);
  if (!kind) {
    return "--record: '" + path +
           "' has no known ending: .mkv (lossless master), .mp4 (for sharing) or .wav (the music)";
  }
  request.kind = *kind;
  // The other kinds keep the 320x200 that RecordRequest starts with.
  if (request.kind == RecordKind::kMp4) {
    request.width = kMp4Width;
    request.height = kMp4Height;
  }
  if (!size) return request;
  // Comes before parsing, so that even a malformed size is answered with the real obstacle, the
  // kind of file.
  if (request.kind != RecordKind::kMp4) {
    return std::string(request.kind == RecordKind::kMkv
                           ? "--size applies to .mp4 only: the .mkv master keeps the 320x200 "
                             "pictures as they are"
                           : "--size applies to .mp4 only: a .wav has no pictures");
  }
  auto parsed = ParseSize(*size);
  if (!parsed) return "--size: '" + *size + "' is not of the form WxH, for example 1280x960";
  auto [w, h] = *parsed;
  if (auto trouble = SizeTrouble(*size, w, h)) return *trouble;
  request.width = w;
  request.height = h;
  return request;
}

}  // namespace host
