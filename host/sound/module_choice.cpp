#include "host/sound/module_choice.h"

#include <system_error>

namespace host {

std::filesystem::path ModuleToOpen(std::string_view name, const ModuleChoice& choice) {
  if (choice.given) return *choice.given;
  std::error_code error;
  // symlink_status: a dangling link of the name is still what is there.
  if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
  if (choice.installed) return *choice.installed;
  return name;
}

}  // namespace host
