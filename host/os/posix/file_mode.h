// A file's kind from the mode stat() reports, for the files of this folder.
#pragma once

#include <sys/types.h>

#include "host/os/file_kind.h"

namespace host::os {

FileKind KindFromMode(mode_t mode);

}  // namespace host::os
