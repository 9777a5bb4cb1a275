// Stand-in until the window lands.
#include <cstdio>

#include "host/window.h"

namespace host {

int RunInWindow(const Options&, Session&) {
  std::fprintf(stderr, "zunk: this build has no window; run it with --headless\n");
  return kExitFailure;
}

}  // namespace host
