// The program's exit codes: its contract with the shell. Header-only, so
// that the sound and the recorder can halt the machine with them without
// linking the program's library.
#pragma once

namespace host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;        // a file or device the run needs failed
inline constexpr int kExitUsage = 2;          // the command line is wrong
inline constexpr int kExitHangup = 129;       // SIGHUP: the terminal closed
inline constexpr int kExitInterrupted = 130;  // SIGINT or window closed
inline constexpr int kExitTerminated = 143;   // SIGTERM

}  // namespace host
