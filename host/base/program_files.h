// The program's own files, found from where the program itself is, so that a
// build tree and an installed tree under any prefix both work: the recorder
// beside the program (a build tree) or in the tree's lib/zunk/, our module in
// the tree's share/zunk/. Never the library path or the working folder,
// where another file of the name could be waiting.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace host {

// The folder the running program is in, or nullopt when it cannot be told.
std::optional<std::filesystem::path> ProgramFolder();

// The module an installed program plays when the working folder has none,
// or nullopt when this program has no installed copy.
std::optional<std::filesystem::path> InstalledModule();

// Where the recorder module is looked for, in this order.
std::vector<std::filesystem::path> RecorderPlaces(const std::filesystem::path& file_name);

}  // namespace host
