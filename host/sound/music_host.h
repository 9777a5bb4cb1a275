// The module player's backend in this program: the device menu on a console,
// the module file, the music through a sound output, and the player's
// notices kept for the end of the run. In real time the platform gives the
// console and the output (the desktop's: the terminal and SDL audio); in
// virtual time (headless) there is no menu, the default output is chosen and
// the music is mixed along the virtual clock into the audio sink (the session
// puts these together). --device answers the menu in both.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sound/console.h"
#include "host/sound/sound_output.h"
#include "music/backend.h"

namespace host {

class MusicHost : public music::Backend {
 public:
  // `console` null: nothing shown, the menu answered by `device_letter` or
  // else by "a".
  MusicHost(std::unique_ptr<Console> console, std::unique_ptr<SoundOutput> output,
            std::optional<char> device_letter);

  // The notices of the run, one line each on `to`, "zunk: " first.
  void PrintNotices(FILE* to) const;

  void Write(std::string_view text) override;
  std::optional<char> ReadKey() override;
  std::vector<std::string> OutputNames() override;
  std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> OpenModule(
      std::string_view name) override;
  music::StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device, bool loop,
                            const music::Volumes& volumes) override;
  void SetVolumes(const music::Volumes& volumes) override;
  void Stop() override;
  void Notice(std::string_view line) override;

 private:
  [[noreturn]] void RefuseDeviceLetter() const;

  std::unique_ptr<Console> console_;
  std::unique_ptr<SoundOutput> output_;
  std::optional<char> device_letter_;
  bool letter_given_ = false;
  size_t outputs_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace host
