// Which file plays when the show asks for its module by name. In order:
//   1. the file --module names;
//   2. the name in the working folder, whatever is there: the file rules
//      then refuse a directory or a pipe of that name, as they always have;
//   3. the installed copy, when the program has one, so that an installed
//      program started from any folder has its music;
//   4. the name itself, whose notice then says it was not found.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

struct ModuleChoice {
  std::optional<std::filesystem::path> given;      // --module FILE
  std::optional<std::filesystem::path> installed;  // the installed copy
};

std::filesystem::path ModuleToOpen(std::string_view name, const ModuleChoice& choice);

}  // namespace host
