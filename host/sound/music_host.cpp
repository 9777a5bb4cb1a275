#include "host/sound/music_host.h"

#include <unistd.h>

#include "host/desktop/audio/audio_sdl.h"
#include "host/desktop/signals.h"
#include "host/program/options.h"
#include "host/sound/module_file.h"
#include "host/sound/virtual_audio.h"
#include "music/device_menu.h"

namespace host {

MusicHost::MusicHost(std::unique_ptr<Terminal> terminal, std::unique_ptr<SoundOutput> output,
                     std::optional<char> device_letter)
    : terminal_(std::move(terminal)), output_(std::move(output)), device_letter_(device_letter) {}

std::unique_ptr<MusicHost> MusicHost::ForClock(machine::ClockKind clock,
                                               std::optional<char> device_letter, AudioSink* sink) {
  if (clock == machine::ClockKind::kVirtual) {
    return std::make_unique<MusicHost>(nullptr, std::make_unique<VirtualAudio>(sink),
                                       device_letter);
  }
  return std::make_unique<MusicHost>(
      std::make_unique<Terminal>(STDIN_FILENO, STDOUT_FILENO, SignalWakeFd()),
      std::make_unique<SdlAudio>(), device_letter);
}

void MusicHost::PrintNotices(FILE* to) const {
  for (const auto& line : notices_) std::fprintf(to, "zunk: %s\n", line.c_str());
}

void MusicHost::Write(std::string_view text) {
  if (terminal_) terminal_->Write(text);
}

// A letter given on the command line is typed once; the player asking for
// another key means the menu has no such line.
std::optional<char> MusicHost::ReadKey() {
  if (device_letter_) {
    if (letter_given_) RefuseDeviceLetter();
    letter_given_ = true;
    return device_letter_;
  }
  if (!terminal_) return 'a';
  return terminal_->ReadKey();
}

void MusicHost::RefuseDeviceLetter() const {
  std::string shown =
      outputs_ == 0 ? std::string("a") : std::string("a to ") + static_cast<char>('a' + outputs_);
  if (terminal_) terminal_->Write("\n");
  throw machine::Halt{kExitUsage, std::string("zunk: --device ") + *device_letter_ +
                                      ": the menu has no line " + *device_letter_ + " (here " +
                                      shown + ", or p for no sound)"};
}

std::vector<std::string> MusicHost::OutputNames() {
  auto names = output_->DeviceNames();
  outputs_ = std::min(names.size(), music::kMaxOtherOutputs);
  return names;
}

std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> MusicHost::OpenModule(
    std::string_view name) {
  return OpenModuleFile(name);
}

music::StartOutcome MusicHost::Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device,
                                     bool loop, const music::Volumes& volumes) {
  return output_->Start(std::move(image), rate, device, loop, volumes);
}

void MusicHost::SetVolumes(const music::Volumes& volumes) {
  output_->SetVolumes(volumes);
}

void MusicHost::Stop() {
  output_->Stop();
}

void MusicHost::Notice(std::string_view line) {
  notices_.emplace_back(line);
}

}  // namespace host
