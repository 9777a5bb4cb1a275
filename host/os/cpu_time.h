// The processor time this process has used.
#pragma once

namespace host::os {

// User and system time of every thread of the process so far, in seconds.
double ProcessCpuSeconds();

}  // namespace host::os
