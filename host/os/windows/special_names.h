// The names on Windows that are no file on a disk: the DOS devices (NUL,
// CON, COM1, ... in any folder, with any extension), the device and pipe
// namespaces (\\.\...), and /dev/stdout, /dev/stderr and /dev/null, which
// name the process's own standard streams and NUL as on Linux, so that a
// command line written for one works on the other.
#pragma once

#include <filesystem>
#include <optional>

namespace host::os {

// 1 or 2 for /dev/stdout and /dev/stderr.
std::optional<int> StandardStreamOf(const std::filesystem::path& path);
bool IsDeviceName(const std::filesystem::path& path);
// The name Windows opens for `path`: NUL for /dev/null, `path` otherwise.
std::filesystem::path WindowsName(const std::filesystem::path& path);
bool IsPipeName(const std::filesystem::path& path);

}  // namespace host::os
