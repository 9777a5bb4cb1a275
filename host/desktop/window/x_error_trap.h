// An X request whose error is an answer, not a fault: while a trap is set,
// an error of that request on that display is noted, and any other error
// goes on to the handler that was in place (SDL's, or Xlib's, which ends the
// program). Xlib has one handler for the whole process; traps nest.
#pragma once

#include <X11/Xlib.h>

namespace host {

class XErrorTrap {
 public:
  // For the next requests on `display` whose major and minor opcodes are
  // these (minor -1: any).
  XErrorTrap(Display* display, int major_opcode, int minor_opcode = -1);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether one of the requests trapped has been refused, as far as Xlib
  // has read the server's answers (it reads them as it looks for events or
  // waits for a reply).
  bool refused() const { return refused_; }

 private:
  static int Handle(Display* display, XErrorEvent* error);
  bool Matches(const XErrorEvent& error) const;

  Display* display_;
  int major_, minor_;
  unsigned long first_serial_;
  bool refused_ = false;
  XErrorTrap* outer_;  // the trap set before this one, if any
  int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace host
