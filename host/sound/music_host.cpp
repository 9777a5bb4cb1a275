#include "host/sound/music_host.h"

#include "host/base/exit_codes.h"
#include "host/sound/module_file.h"
#include "machine/board.h"
#include "music/device_menu.h"

namespace host {

MusicHost::MusicHost(std::unique_ptr<Console> console, std::unique_ptr<SoundOutput> output,
                     std::optional<char> device_letter, ModuleChoice modules)
    : console_(std::move(console)),
      output_(std::move(output)),
      device_letter_(device_letter),
      modules_(std::move(modules)) {}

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
  asked_name_ = name;
  opened_name_ = ModuleToOpen(name, modules_).string();
  return OpenModuleFile(opened_name_);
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

// The player names the module as the show asked for it; the user is told
// of the file that was opened, which --module or the installed copy may
// have made another.
void MusicHost::Notice(std::string_view line) {
  std::string shown(line);
  if (opened_name_ != asked_name_ && shown.starts_with(asked_name_ + " ")) {
    shown.replace(0, asked_name_.size(), opened_name_);
  }
  notices_.push_back(std::move(shown));
}

}  // namespace host
