/*
 * Adds the user and kernel times GetProcessTimes reports, or gives 0 if it fails.
 */
#include "host/os/cpu_time.h"

#include <windows.h>

namespace host::os {
namespace {

// A FILETIME counts 100 ns steps.
double Seconds(const FILETIME& time) {
  ULARGE_INTEGER steps{};
  steps.LowPart = time.dwLowDateTime;
  steps.HighPart = time.dwHighDateTime;
  // For example, 25,000,000 steps come to 2.5 seconds.
  return static_cast<double>(steps.QuadPart) / 1e7;
}

}  // namespace

double ProcessCpuSeconds() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return Seconds(user) + Seconds(kernel);
}

}  // namespace host::os
