// The module player as the show sees it: its settings record and four calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace music {

inline constexpr uint16_t kNoSound = 255;
inline constexpr uint16_t kStatusNotAMod = 1;
inline constexpr uint16_t kStatusAlreadyPlaying = 2;
inline constexpr uint16_t kStatusOutOfMemory = 4;

extern uint16_t Device;      // menu position of the chosen output (a = 0); 255 no sound
extern uint16_t MixRate;     // Hz
extern uint16_t SlideOff;    // 1 would ignore volume slides
extern uint16_t SongEnd;     // 4: restart at the first position after the last
extern uint16_t PlayStatus;  // bits: 1 not a mod, 2 already playing, 4 out of memory
extern std::string PlayError;

void PlayerSetup();  // device menu, defaults, volumes 255
void PlayModule(std::string_view file_name);
void SetVolumes(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4);
void StopModule();

}  // namespace music
