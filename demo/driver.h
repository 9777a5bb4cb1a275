// The main program: start-up, the six scenes, teardown.
#pragma once

namespace demo {

// The program as loaded: its static data zeroed, the units initialised, then
// the main routine. Returns the exit code (0); a fatal error leaves through
// machine::Halt.
int RunProgram();

}  // namespace demo
