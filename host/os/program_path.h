// Where the running program's own file is.
#pragma once

#include <filesystem>
#include <optional>

namespace host::os {

// The running program's file, absolute, or nullopt when the system cannot
// tell it.
std::optional<std::filesystem::path> ProgramPath();

}  // namespace host::os
