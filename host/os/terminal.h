// Whether a stream is a terminal, and how wide the terminal is: a progress
// line redrawn in place, a trace read as it comes.
#pragma once

#include <cstdio>
#include <optional>

namespace host::os {

bool IsTerminal(FILE* stream);

// The width in columns of the terminal `stream` writes to, or nullopt when
// it is no terminal or will not say.
std::optional<int> TerminalColumns(FILE* stream);

}  // namespace host::os
