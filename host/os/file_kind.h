// What a name on the file system is, told from the name alone, without
// opening it: an open could block (a named pipe) or act on a device.
#pragma once

#include <filesystem>
#include <system_error>

namespace host::os {

enum class FileKind { kRegular, kDirectory, kPipe, kDevice, kSocket, kOther };

// The kind of what `path` names, through links. On failure sets `error`
// (std::errc::no_such_file_or_directory when nothing is there) and returns
// kOther.
FileKind KindOf(const std::filesystem::path& path, std::error_code& error);

}  // namespace host::os
