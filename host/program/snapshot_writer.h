// --snapshot K:FILE.png: the picture shown at retrace K, as a 320x200 PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/base/output_file.h"
#include "host/program/output.h"
#include "machine/board.h"

namespace host {

struct SnapshotRequest {
  uint64_t retrace;
  std::filesystem::path path;
};

class SnapshotWriter : public machine::Monitor, public Output {
 public:
  explicit SnapshotWriter(const std::vector<SnapshotRequest>& requests);
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;

  AudioSink* Attach() override {
    machine::Attach(this);
    return nullptr;
  }
  // Renames every written snapshot into place; throws if a requested retrace
  // was never shown.
  void Commit() override;

 private:
  struct Pending {
    uint64_t retrace;
    std::unique_ptr<OutputFile> file;
    bool written = false;
  };
  std::vector<Pending> pending_;
};

// Writes a picture as an 8-bit RGB PNG. Throws std::runtime_error.
void WritePng(FILE* out, const machine::Picture& picture);

}  // namespace host
