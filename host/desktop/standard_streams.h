// Standard input, output and error as the program expects to find them.
#pragma once

namespace host {

// Opens /dev/null on each of descriptors 0, 1 and 2 that the program was
// started without (`zunk <&- >&-`, some launchers). Otherwise the first files
// the program opens would take those numbers, and a notice meant for stderr
// would land in the middle of the trace. Call first in main.
void OpenMissingStandardStreams();

}  // namespace host
