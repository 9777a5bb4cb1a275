// The module file, opened the safe way: only a readable regular file opens;
// a FIFO, a device, a socket or a directory is refused from its type alone,
// without an open() that could block or act on a device.
#pragma once

#include <memory>
#include <string_view>
#include <variant>

#include "music/backend.h"

namespace host {

std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> OpenModuleFile(
    std::string_view name);

}  // namespace host
