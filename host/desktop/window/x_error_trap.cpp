#include "host/desktop/window/x_error_trap.h"

namespace host {
namespace {

// The innermost trap set; only the thread that owns the window sets them.
XErrorTrap* innermost = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display, int major_opcode, int minor_opcode)
    : display_(display),
      major_(major_opcode),
      minor_(minor_opcode),
      first_serial_(NextRequest(display)),
      outer_(innermost) {
  previous_ = XSetErrorHandler(Handle);
  innermost = this;
}

XErrorTrap::~XErrorTrap() {
  XSetErrorHandler(previous_);
  innermost = outer_;
}

bool XErrorTrap::Matches(const XErrorEvent& error) const {
  return error.display == display_ && error.serial >= first_serial_ &&
         error.request_code == major_ && (minor_ < 0 || error.minor_code == minor_);
}

int XErrorTrap::Handle(Display* display, XErrorEvent* error) {
  for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
    if (trap->Matches(*error)) {
      trap->refused_ = true;
      return 0;
    }
  }
  // The handler before the outermost trap: SDL's, or Xlib's default.
  XErrorTrap* outermost = innermost;
  while (outermost->outer_ != nullptr) outermost = outermost->outer_;
  return outermost->previous_ != nullptr ? outermost->previous_(display, error) : 0;
}

}  // namespace host
