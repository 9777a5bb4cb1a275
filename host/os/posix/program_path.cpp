/*
 * Reads Linux's /proc/self/exe link to find the program, with nullopt if that fails.
 */
#include "host/os/program_path.h"

#include <system_error>

namespace host::os {

std::optional<std::filesystem::path> ProgramPath() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return std::nullopt;
  return program;
}

}  // namespace host::os
