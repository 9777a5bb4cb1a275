// Degree-indexed sine tables, built once at start; every sine the show needs
// per frame is a table read.
#pragma once

#include <array>
#include <cstdint>

namespace sine {

// SinTab[d] = Round(127.5 * sin d + 127.5), 0..255.
extern std::array<uint8_t, 360> SinTab;
// SinTabW[d] = Round(32767 * sin d), -32767..32767.
extern std::array<int16_t, 360> SinTabW;

// Fills both tables. Runs once, before the main program (unit initialisation).
void BuildTables();

uint8_t SinB(int16_t angle);  // SinTab[angle mod 360]
uint8_t CosB(int16_t angle);  // SinB(90 - angle), the difference wrapping in 16 bits
int8_t SinS(int16_t angle);   // SinB(angle) - 128
int8_t CosS(int16_t angle);   // CosB(angle) - 128

}  // namespace sine
