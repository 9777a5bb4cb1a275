/*
 * Saves the pictures of chosen retraces as PNG files. The constructor opens an output for each
 * request, Retrace encodes the picture into those whose number matches while the show runs, and
 * Commit puts them in place afterwards, once all are known to be written.
 */
#include "host/program/snapshot_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/picture/picture_converter.h"

namespace host {

void WritePng(FILE* out, const machine::Picture& picture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory writing a PNG");
  }
  constexpr int kWidth = machine::kScreenWidth, kHeight = machine::kScreenHeight;
  std::vector<uint8_t> rgb(machine::kVideoMemorySize * 3);
  const ScreenPalette palette = ToScreenPalette(picture.dac);
  for (size_t i = 0; i < machine::kVideoMemorySize; ++i) {
    const uint32_t colour = palette[picture.frame[i]];
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x123456 gives the bytes 0x12,
    // 0x34, 0x56.
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>(colour >> (16 - 8 * c));
  }
  errno = 0;
  // An error in the libpng calls below jumps back here without C++ unwinding, so the pixel buffer
  // is built before this point and the throw frees it.
  if (setjmp(png_jmpbuf(png))) {
    // libpng stops at the first failed write; errno says why (a full disk).
    int error = errno;
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(error != 0 ? std::strerror(error) : "the PNG encoder failed");
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) png_write_row(png, rgb.data() + y * kWidth * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

SnapshotWriter::SnapshotWriter(const std::vector<SnapshotRequest>& requests) {
  for (const auto& r : requests) {
    pending_.push_back({r.retrace, std::make_unique<OutputFile>(r.path)});
  }
}

void SnapshotWriter::Retrace(uint64_t k, machine::Tick, const machine::Picture& picture) {
  for (auto& p : pending_) {
    // The loop goes on after a match, since several requests may name one retrace.
    if (p.retrace != k || p.written) continue;
    try {
      WritePng(p.file->stream(), picture);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("cannot write " + p.file->path().string() + ": " + e.what());
    }
    p.written = true;
  }
}

void SnapshotWriter::Commit() {
  // Checks them all before the first rename, so one missing retrace leaves no snapshot in place.
  for (auto& p : pending_) {
    if (!p.written) {
      throw std::runtime_error("cannot write " + p.file->path().string() +
                               ": the show has no retrace " + std::to_string(p.retrace));
    }
  }
  for (auto& p : pending_) p.file->Commit();
}

}  // namespace host
