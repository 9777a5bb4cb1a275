#include "host/desktop/audio/audio_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "host/desktop/audio/quiet_sound_system.h"

namespace host {

SdlAudio::SdlAudio() {
  QuietSoundSystem();
  subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!subsystem_) init_error_ = SDL_GetError();
}

SdlAudio::~SdlAudio() {
  Stop();
  Close();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL lists the default output among the others; "a" already is that one.
std::vector<std::string> SdlAudio::DeviceNames() {
  names_.clear();
  if (!subsystem_) return names_;
  std::string default_name;
  char* name = nullptr;
  SDL_AudioSpec spec{};
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name != nullptr) default_name = name;
  SDL_free(name);
  int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* device = SDL_GetAudioDeviceName(i, 0);
    if (device != nullptr && device != default_name) names_.emplace_back(device);
  }
  return names_;
}

music::StartOutcome SdlAudio::Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device,
                                    bool loop, const music::Volumes& volumes) {
  using Kind = music::StartOutcome::Kind;
  Stop();
  Close();
  if (!subsystem_) return {Kind::kNoOutput, "SDL: " + init_error_};
  auto loaded = LoadModule(image, rate, loop, volumes);
  if (auto* failed = std::get_if<music::StartOutcome>(&loaded)) return *failed;
  module_ = std::move(std::get<std::unique_ptr<OpenmptModule>>(loaded));
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // The tempo at the start: a module that changes it later gets blocks that
  // no longer start on its ticks, heard at most a block later.
  want.samples = BlockFrames(rate, module_->Tempo());
  want.callback = Mix;
  want.userdata = this;
  const char* name = device == 0 || device > names_.size() ? nullptr : names_[device - 1].c_str();
  // No changes allowed: SDL converts our rate and format to the device's.
  device_ = SDL_OpenAudioDevice(name, 0, &want, nullptr, 0);
  if (device_ == 0) {
    module_.reset();
    return {Kind::kNoOutput, std::string("SDL: ") + SDL_GetError()};
  }
  SDL_PauseAudioDevice(device_, 0);
  return {Kind::kPlaying, {}};
}

uint16_t SdlAudio::BlockFrames(uint16_t rate, int tempo) {
  if (tempo <= 0) tempo = 125;
  // Whole frames, as the module counts its ticks: 220 at 11,025 Hz, not 220.5.
  const int frames = rate * 5 / (2 * tempo);
  return static_cast<uint16_t>(std::clamp(frames, 1, 65535));
}

void SdlAudio::SetVolumes(const music::Volumes& volumes) {
  if (!Playing()) return;
  SDL_LockAudioDevice(device_);
  module_->SetVolumes(volumes);
  SDL_UnlockAudioDevice(device_);
}

// Pausing takes the device's lock: once it returns no block is being mixed
// and none will be, so the module can go at once. Closing would wait for
// SDL's audio thread to finish its last block or two, a tick or more of the
// show's time; the paused device sounds silence until the next Start or the
// end closes it.
void SdlAudio::Stop() {
  if (!Playing()) return;
  SDL_PauseAudioDevice(device_, 1);
  module_.reset();
}

void SdlAudio::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudio::Mix(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
  auto* samples = reinterpret_cast<int16_t*>(stream);
  try {
    audio->module_->Render(samples, frames);
  } catch (...) {
    // Nothing may leave SDL's thread: a block the library fails on is silent.
    std::fill_n(samples, 2 * frames, int16_t{0});
  }
}

}  // namespace host
