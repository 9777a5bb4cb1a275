/*
 * Sums getrusage's user and system times; 2 s and 500000 µs count as 2.5.
 */
#include "host/os/cpu_time.h"

#include <sys/resource.h>

namespace host::os {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace host::os
