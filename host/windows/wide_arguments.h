// The command line as Windows has it (UTF-16), as the program takes it
// everywhere: UTF-8 strings, which std::filesystem turns back into wide names.
#pragma once

#include <string>
#include <vector>

namespace host {

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

}  // namespace host
