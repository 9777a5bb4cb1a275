// The module player as the show sees it: its settings record and four calls,
// made in this order:
//   PlayerSetup   first thing at start, in text mode: the device menu, the
//                 defaults, all four channel volumes 255;
//   (the show sets MixRate)
//   PlayModule    after the switch to mode 13h: loads the file and starts it
//                 in the background, returning at once; the show never looks
//                 at the outcome;
//   SetVolumes    any number of times while it plays;
//   StopModule    the last call; does nothing if nothing plays.
// The player reaches the machine it runs on only through music/backend.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace music {

inline constexpr uint16_t kNoSound = 255;
inline constexpr uint16_t kStatusNotAMod = 1;
inline constexpr uint16_t kStatusAlreadyPlaying = 2;
inline constexpr uint16_t kStatusOutOfMemory = 4;
inline constexpr uint16_t kSongEndRestart = 4;

extern uint16_t Device;        // menu position of the chosen output (a = 0); 255 no sound
extern uint16_t MixRate;       // Hz; PlayerSetup sets 10000
extern uint16_t SlideOff;      // 1 ignores volume slides (effect A); PlayerSetup sets 0
extern uint16_t SongEnd;       // 4: restart at position 0 after the last; PlayerSetup sets 4
extern uint16_t PlayStatus;    // bits: 1 not a mod, 2 already playing, 4 out of memory
extern std::string PlayError;  // the texts of PlayStatus's bits, lowest first

void PlayerSetup();
// `file_name` is looked for in the current directory.
void PlayModule(std::string_view file_name);
// Volumes 0 (silence) to 255 (full level) of channels 1 to 4.
void SetVolumes(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4);
void StopModule();

}  // namespace music
