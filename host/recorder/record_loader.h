// Finds and loads zunk-recorder.so, the module that encodes recordings.
#pragma once

#include "host/recorder/record_encoding.h"

namespace host {

// The module beside the running program, loaded on the first call and kept
// for the rest of the process. Throws std::runtime_error saying why it
// cannot be had (missing, unloadable, or from another build).
const RecorderModule& LoadRecorder();

}  // namespace host
