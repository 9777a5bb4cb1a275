// zunk on the desktop: the process made ready for the program (standard
// streams, signals), then the program itself, the same on every platform.
#include "host/desktop/desktop_platform.h"
#include "host/desktop/signals.h"
#include "host/desktop/standard_streams.h"
#include "host/program/program_main.h"

int main(int argc, char** argv) {
  host::OpenMissingStandardStreams();
  host::StartSignalWatcher();
  host::DesktopPlatform platform;
  return host::ProgramMain(argc, argv, platform);
}
