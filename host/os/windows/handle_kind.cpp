/*
 * Tells a file's kind from its open handle, asking a disk handle further for its attributes.
 */
#include "host/os/windows/handle_kind.h"

namespace host::os {

FileKind KindOfHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FileKind::kOther;
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileInformationByHandle(handle, &info) &&
          (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return FileKind::kDirectory;
      }
      // A failed attribute query also ends here, so the handle counts as regular.
      return FileKind::kRegular;
    }
    case FILE_TYPE_PIPE:
      return FileKind::kPipe;
    case FILE_TYPE_CHAR:
      return FileKind::kDevice;
    default:
      return FileKind::kOther;
  }
}

}  // namespace host::os
