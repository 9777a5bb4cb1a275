#include "host/os/pipe_wait.h"

#include <io.h>
#include <windows.h>

namespace host::os {

// A pipe's writer cannot ask whether its reader is there; a write of no
// bytes can: it fails with ERROR_NO_DATA once the reader has closed, and
// sends nothing otherwise.
bool ReaderGone(FILE* stream) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE) return false;
  DWORD written = 0;
  if (WriteFile(handle, "", 0, &written, nullptr)) return false;
  DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

}  // namespace host::os
