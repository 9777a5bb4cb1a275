#include "host/desktop/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is `fd` itself: the ones below it are open.
    int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null != fd && null >= 0) close(null);
  }
}

}  // namespace host
