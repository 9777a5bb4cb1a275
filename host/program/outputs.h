// The outputs the command line asks for, made in one place.
#pragma once

#include <memory>
#include <vector>

#include "host/program/options.h"
#include "host/program/output.h"

namespace host {

// The trace, the snapshots and the recording the options ask for, in the
// order they are attached and committed. Each opens its files now, so that
// an unwritable place is found before the show starts: throws
// std::runtime_error with a one-line reason.
std::vector<std::unique_ptr<Output>> OutputsFor(const Options& options);

}  // namespace host
