/*
 * Queries the descriptor beneath a stream with isatty and TIOCGWINSZ.
 */
#include "host/os/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace host::os {

bool IsTerminal(FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

std::optional<int> TerminalColumns(FILE* stream) {
  winsize size{};
  // A width of 0 means the size is unknown.
  if (!IsTerminal(stream) || ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size.ws_col;
}

}  // namespace host::os
