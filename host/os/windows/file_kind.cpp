/*
 * Sorts a path by its name first, as a standard stream, pipe or device, and asks the file system
 * for attributes only when none of these fits.
 */
#include "host/os/file_kind.h"

#include <windows.h>

#include "host/os/windows/handle_kind.h"
#include "host/os/windows/special_names.h"
#include "host/os/windows/system_error.h"

namespace host::os {

FileKind KindOf(const std::filesystem::path& path, std::error_code& error) {
  // Cleared up front because the returns by name below leave it untouched.
  error.clear();
  if (auto stream = StandardStreamOf(path)) {
    return KindOfHandle(GetStdHandle(*stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE));
  }
  if (IsPipeName(path)) return FileKind::kPipe;
  if (IsDeviceName(path)) return FileKind::kDevice;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    error = LastWindowsError();
    return FileKind::kOther;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::kDirectory;
  return FileKind::kRegular;
}

}  // namespace host::os
