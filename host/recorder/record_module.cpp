// The entry of zunk-recorder.so: the only name the module exports.
#include "host/recorder/record_encoding.h"

extern "C" __attribute__((visibility("default"))) const host::RecorderModule*
zunk_recorder_module() {
  static const host::RecorderModule module{host::kRecorderAbi, ZUNK_VERSION, host::OpenEncoding};
  return &module;
}
