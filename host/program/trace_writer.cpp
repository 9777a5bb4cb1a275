/*
 * Writes the trace as text while the show runs. Each retrace's sums come from crc_, which
 * remembers the previous picture, while FrameCrc and DacCrc keep no state and sum a whole picture
 * afresh.
 */
#include "host/program/trace_writer.h"

#include <zlib.h>

#include <cinttypes>

namespace host {

uint32_t FrameCrc(const machine::Picture& picture) {
  return static_cast<uint32_t>(crc32(0L, picture.frame, machine::kVideoMemorySize));
}

uint32_t DacCrc(const machine::Picture& picture) {
  return static_cast<uint32_t>(crc32(0L, picture.dac, machine::kDacSize));
}

TraceWriter::TraceWriter(const std::filesystem::path& path) : file_(path) {}

void TraceWriter::Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) {
  const PictureCrc::Sums sums = crc_.Of(picture);
  std::fprintf(file_.stream(), "%" PRIu64 " %" PRIu64 " %08" PRIx32 " %08" PRIx32 "\n", k, t,
               sums.frame, sums.dac);
}

void TraceWriter::Remark(machine::Tick t, std::string_view text) {
  // The length is passed because a string_view need not end in a null.
  std::fprintf(file_.stream(), "# %" PRIu64 " %.*s\n", t, static_cast<int>(text.size()),
               text.data());
}

}  // namespace host
