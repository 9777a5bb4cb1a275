// The frame trace in the page: the program's own format, line for line
// ("<k> <t> <crc fb> <crc dac>" and "# <t> remark"), kept in memory for the
// page to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/board.h"

namespace host::web {

class PageTrace : public machine::Monitor {
 public:
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;
  void Remark(machine::Tick t, std::string_view text) override;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// CRC-32 as zlib computes it (IEEE, reflected), from 0.
uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace host::web
