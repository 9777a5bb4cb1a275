// A file's kind told from an open handle, for the files of this folder.
#pragma once

#include <windows.h>

#include "host/os/file_kind.h"

namespace host::os {

FileKind KindOfHandle(HANDLE handle);

}  // namespace host::os
