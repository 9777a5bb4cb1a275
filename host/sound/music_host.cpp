#include "host/sound/music_host.h"

#include "host/program/exit_codes.h"
#include "host/sound/module_file.h"
#include "machine/board.h"
#include "music/device_menu.h"

namespace host {

MusicHost::MusicHost(std::unique_ptr<Console> console, std::unique_ptr<SoundOutput> output,
                     std::optional<char> device_letter)
    : console_(std::move(console)), output_(std::move(output)), device_letter_(device_letter) {}

void MusicHost::PrintNotices(FILE* to) const {
  for (const auto& line : notices_) std::fprintf(to, "zunk: %s\n", line.c_str());
}

void MusicHost::Write(std::string_view text) {
  if (console_) console_->Write(text);
}

// A letter given on the command line is typed once; the player asking for
// another key means the menu has no such line.
std::optional<char> MusicHost::ReadKey() {
  if (device_letter_) {
    if (letter_given_) RefuseDeviceLetter();
    letter_given_ = true;
    return device_letter_;
  }
  if (!console_) return 'a';
  return console_->ReadKey();
}

void MusicHost::RefuseDeviceLetter() const {
  std::string shown =
      outputs_ == 0 ? std::string("a") : std::string("a to ") + static_cast<char>('a' + outputs_);
  if (console_) console_->Write("\n");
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
