// A file opened for reading the safe way: only a regular file opens, and it
// is read byte for byte as it is on disk (binary, never a text mode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "host/os/file_kind.h"

namespace host::os {

class ReadFile {
 public:
  virtual ~ReadFile() = default;
  // Fills `to` as far as the file goes; fewer bytes only at its end (or on
  // a read error, which ends it as well). Interrupted reads are resumed.
  virtual size_t Read(std::span<uint8_t> to) = 0;
};

struct OpenedFile {
  std::unique_ptr<ReadFile> file;  // null when refused
  FileKind kind = FileKind::kOther;
  std::error_code error;  // set when it could not be asked or opened
};

// Opens `path` for reading if it is a regular file. Its kind is asked first,
// so that a named pipe, a device, a socket or a directory is refused without
// an open; the open itself never blocks nor takes a controlling terminal,
// and the kind is asked again of the opened file, should the name have been
// swapped in between. The file is not inherited by programs started later.
// Refused: `file` null, with `error` set, or `kind` not kRegular.
OpenedFile OpenRegularFile(const std::filesystem::path& path);

}  // namespace host::os
