/*
 * Polls once with a zero timeout; POLLERR or POLLHUP marks a closed reader.
 */
#include "host/os/pipe_wait.h"

#include <poll.h>

namespace host::os {

bool ReaderGone(FILE* stream) {
  pollfd p{fileno(stream), POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace host::os
