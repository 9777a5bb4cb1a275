#include "host/program/trace_writer.h"

#include <cinttypes>

namespace host {

TraceWriter::TraceWriter(const std::filesystem::path& path) : file_(path) {}

void TraceWriter::Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) {
  std::fprintf(file_.stream(), "%" PRIu64 " %" PRIu64 " %08" PRIx32 " %08" PRIx32 "\n", k, t,
               crc_.Frame(picture.frame), crc_.Dac(picture.dac));
}

void TraceWriter::Remark(machine::Tick t, std::string_view text) {
  std::fprintf(file_.stream(), "# %" PRIu64 " %.*s\n", t, static_cast<int>(text.size()),
               text.data());
}

}  // namespace host
