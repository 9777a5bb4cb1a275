// "zunk", the demo's own module.
#pragma once

#include "tools/modgen/mod_writer.h"

namespace modgen {

Module ZunkSong();

}  // namespace modgen
