// The module player's backend in this program. In real time: the device
// menu on the terminal and the music through SDL audio. In virtual time
// (headless): no menu, the default output chosen, the music mixed along the
// virtual clock into the audio sink. --device answers the menu in both.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/terminal.h"
#include "host/sound/audio_sink.h"
#include "host/sound/sound_output.h"
#include "machine/board.h"
#include "music/backend.h"

namespace host {

class MusicHost : public music::Backend {
 public:
  // `terminal` null: no console, nothing shown, the menu answered by
  // `device_letter` or else by "a".
  MusicHost(std::unique_ptr<Terminal> terminal, std::unique_ptr<SoundOutput> output,
            std::optional<char> device_letter);

  // What a run on `clock` uses: the terminal and SDL in real time, the
  // virtual renderer into `sink` (may be null) in virtual time.
  static std::unique_ptr<MusicHost> ForClock(machine::ClockKind clock,
                                             std::optional<char> device_letter, AudioSink* sink);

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

  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<SoundOutput> output_;
  std::optional<char> device_letter_;
  bool letter_given_ = false;
  size_t outputs_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace host
