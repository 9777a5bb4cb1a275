// A signal that comes before the machine is powered on (while the options are
// read and the output files opened) still ends the run, with its exit code
// and without the output files.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "host/desktop/desktop_platform.h"
#include "host/desktop/signals.h"
#include "host/program/options.h"
#include "host/program/session.h"
#include "program_runner.h"

namespace {

TEST(EarlySignal, ASigtermBeforeThePowerOnEndsTheRunAtOnce) {
  host::StartSignalWatcher();
  testing_support::TempDir dir;
  host::Options options;
  options.headless = true;
  options.trace = dir.path() / "show.trace";
  {
    host::DesktopPlatform platform;
    host::Session session(options, platform);
    kill(getpid(), SIGTERM);
    for (int i = 0; i < 1000 && host::PendingSignalExit() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(host::PendingSignalExit(), host::kExitTerminated);
    EXPECT_EQ(session.Run(machine::ClockKind::kVirtual), host::kExitTerminated);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "an output was left";
}

}  // namespace
