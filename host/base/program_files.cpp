/*
 * Joins the running program's folder with relative paths fixed at compile time; when that folder
 * is unknown, each lookup comes back empty instead of throwing.
 */
#include "host/base/program_files.h"

#include <system_error>

#include "host/os/program_path.h"

namespace host {

std::optional<std::filesystem::path> ProgramFolder() {
  auto program = os::ProgramPath();
  if (!program) return std::nullopt;
  return program->parent_path();
}

std::optional<std::filesystem::path> InstalledModule() {
  auto folder = ProgramFolder();
  if (!folder) return std::nullopt;
  // Folds any ".." by text alone, without following symbolic links.
  std::filesystem::path module = (*folder / ZUNK_MODULE_FROM_PROGRAM).lexically_normal();
  std::error_code error;
  // With the error argument, a failed check counts as absent.
  if (!std::filesystem::exists(module, error)) return std::nullopt;
  return module;
}

std::vector<std::filesystem::path> RecorderPlaces(const std::filesystem::path& file_name) {
  auto folder = ProgramFolder();
  if (!folder) return {};
  return {*folder / file_name,
          (*folder / ZUNK_RECORDER_FROM_PROGRAM / file_name).lexically_normal()};
}

}  // namespace host
