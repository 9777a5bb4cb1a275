// Stand-in until the player lands: no sound device, nothing plays.
#include "music/player.h"

namespace music {

uint16_t Device = 0;
uint16_t MixRate = 0;
uint16_t SlideOff = 0;
uint16_t SongEnd = 0;
uint16_t PlayStatus = 0;
std::string PlayError;

void PlayerSetup() {
  Device = kNoSound;
  MixRate = 10000;
  SlideOff = 0;
  SongEnd = 4;
}

void PlayModule(std::string_view) {}
void SetVolumes(uint8_t, uint8_t, uint8_t, uint8_t) {}
void StopModule() {}

}  // namespace music
