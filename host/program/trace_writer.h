// The frame trace: one line per retrace, "<k> <t> <crc fb> <crc dac>", and
// '#' remarks, written as the show runs.
#pragma once

#include <filesystem>

#include "host/base/output_file.h"
#include "host/program/output.h"
#include "host/program/picture_crc.h"
#include "machine/board.h"

namespace host {

class TraceWriter : public machine::Monitor, public Output {
 public:
  explicit TraceWriter(const std::filesystem::path& path);
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;
  void Remark(machine::Tick t, std::string_view text) override;

  AudioSink* Attach() override {
    machine::Attach(this);
    return nullptr;
  }
  void Commit() override { file_.Commit(); }

 private:
  OutputFile file_;
  PictureCrc crc_;
};

// CRC-32 (zlib/IEEE) of a picture's frame buffer and DAC, summed whole.
uint32_t FrameCrc(const machine::Picture& picture);
uint32_t DacCrc(const machine::Picture& picture);

}  // namespace host
