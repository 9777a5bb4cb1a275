// Placeholder until the font drawing is converted at build time.
#include "machine/machine.h"

namespace machine {
extern const uint8_t kRomFont[kRomFontCodes * 8];
const uint8_t kRomFont[kRomFontCodes * 8] = {};
}  // namespace machine
