// Win32's error codes as the seam's callers compare them: with std::errc
// where one means the same, otherwise as the system's own code and message.
#pragma once

#include <string>
#include <system_error>

namespace host::os {

std::error_code WindowsError(unsigned long code);
// GetLastError() of the call that has just failed.
std::error_code LastWindowsError();
// The system's one-line text for `code`, without its trailing full stop.
std::string WindowsMessage(unsigned long code);

}  // namespace host::os
