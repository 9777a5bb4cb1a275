// Waiting on a stream to take more bytes, asked without waiting: whether
// the other end of a pipe, named pipe or socket is still there.
#pragma once

#include <cstdio>

namespace host::os {

// Whether `stream` writes into a pipe, named pipe or socket whose reading
// end has been closed (`zunk --trace /dev/stdout | head -1`). Answers at
// once; false for a file, a terminal, or a reader that is only slow.
bool ReaderGone(FILE* stream);

}  // namespace host::os
