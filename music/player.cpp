// The player's show-side logic: the menu, the file rules, the settings
// record. Mixing and output are the backend's.
#include "music/player.h"

#include <new>
#include <variant>
#include <vector>

#include "machine/machine.h"
#include "music/backend.h"
#include "music/device_menu.h"
#include "music/mod_layout.h"

namespace music {

uint16_t Device = 0;
uint16_t MixRate = 0;
uint16_t SlideOff = 0;
uint16_t SongEnd = 0;
uint16_t PlayStatus = 0;
std::string PlayError;

namespace {

constexpr uint16_t kSetupMixRate = 10000;
constexpr uint8_t kFullVolume = 255;

Backend* backend = nullptr;
// Kept up to date even while nothing plays, so that Start can hand the backend the latest values.
Volumes volumes{};
// Set when the backend reports kPlaying and cleared on stopping. While it is true, backend is not
// null, which is why the calls guarded by it make no null test.
bool playing = false;
// Cleared by each successful start, so the first volume change of every tune reaches the trace.
bool volumes_remarked = false;

struct Failure {
  uint16_t status;
  std::string reason;  // finishes "<file name> ..."
};

// The bits are independent; each text ends in two blanks so that several can follow one another.
std::string ErrorText(uint16_t status) {
  std::string text;
  if (status & kStatusNotAMod) text += "Not a mod  ";
  if (status & kStatusAlreadyPlaying) text += "Already playing  ";
  if (status & kStatusOutOfMemory) text += "Out of memory  ";
  return text;
}

// 1063394 as "1,063,394".
std::string Grouped(size_t n) {
  std::string digits = std::to_string(n);
  // Goes from right to left, so an inserted comma does not move the places still to come: 1063394
  // gets one at 4, then one at 1.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string ByteCount(size_t n) {
  return Grouped(n) + (n == 1 ? " byte" : " bytes");
}

uint16_t ChooseDevice() {
  auto outputs = backend->OutputNames();
  backend->Write(DeviceMenu(outputs));
  for (;;) {
    auto key = backend->ReadKey();
    // Without this exit, a run whose input has ended would ask for a key forever.
    if (!key) {
      backend->Write("\nEnd of input: No sound\n");
      return kNoSound;
    }
    auto choice = MenuChoice(*key, outputs.size());
    // A key that is no menu letter is dropped without echo, and the menu is not written again.
    if (!choice) continue;
    if (*choice != kNoSound) backend->Write(std::string(1, *key));
    backend->Write("\n");
    return *choice;
  }
}

// Reads the bytes the module's header asks for and not one more: a file
// padded far beyond its module starts as fast as the module alone.
std::variant<std::vector<uint8_t>, Failure> ReadModule(std::string_view name) {
  auto opened = backend->OpenModule(name);
  if (auto* trouble = std::get_if<FileTrouble>(&opened)) {
    return Failure{kStatusNotAMod, trouble->reason};
  }
  // The file stays owned by `opened`, so the reference holds until the function returns.
  ModuleFile& file = *std::get<std::unique_ptr<ModuleFile>>(opened);
  std::vector<uint8_t> module(kHeaderSize);
  size_t got = file.Read(module);
  if (got < kHeaderSize) {
    return Failure{kStatusNotAMod, "is not a module: it has " + ByteCount(got) +
                                       ", fewer than the 1,084 of a module header"};
  }
  size_t size = ModuleSize(std::span<const uint8_t, kHeaderSize>(module.data(), kHeaderSize));
  module.resize(size);
  // Continues where the header read stopped; resize kept the header bytes in front. After this,
  // got is the total, which the message below needs.
  got += file.Read(std::span(module).subspan(kHeaderSize));
  if (got < size) {
    return Failure{kStatusNotAMod, "is not a module: it has " + ByteCount(got) +
                                       " where its header asks for " + Grouped(size)};
  }
  return module;
}

// Tells both the trace and the user, then hands back the status so that Start can return it
// directly.
uint16_t Silent(std::string_view name, const Failure& failure) {
  std::string what = std::string(name) + " " + failure.reason;
  machine::Remark("music off: " + what);
  backend->Notice(what + "; the show ran without music");
  return failure.status;
}

uint16_t Start(std::string_view name) {
  std::vector<uint8_t> image;
  // Covers the two large buffers, the module as read and its normalized copy. The backend's Start
  // lies outside and reports a lack of memory through its outcome instead.
  try {
    auto read = ReadModule(name);
    if (auto* failure = std::get_if<Failure>(&read)) return Silent(name, *failure);
    // SlideOff is read here, once per start; changing it later does not affect a tune already
    // playing.
    image = NormalizeModule(std::get<std::vector<uint8_t>>(read), SlideOff != 0);
  } catch (const std::bad_alloc&) {
    return Silent(name, {kStatusOutOfMemory, "could not be loaded: out of memory"});
  }
  auto outcome =
      backend->Start(std::move(image), MixRate, Device, SongEnd == kSongEndRestart, volumes);
  std::string detail = outcome.detail.empty() ? "" : " (" + outcome.detail + ")";
  switch (outcome.kind) {
    case StartOutcome::Kind::kPlaying:
      playing = true;
      volumes_remarked = false;
      machine::Remark("music start " + std::string(name));
      return 0;
    case StartOutcome::Kind::kRefused:
      return Silent(name, {kStatusNotAMod, "could not be read as a module" + detail});
    case StartOutcome::Kind::kOutOfMemory:
      return Silent(name, {kStatusOutOfMemory, "could not be loaded: out of memory" + detail});
    // No status bit exists for this case, so PlayStatus is 0 and PlayError empty. Since playing
    // stays false, later SetVolumes and StopModule calls do not reach the backend.
    case StartOutcome::Kind::kNoOutput:
      machine::Remark("music off: no sound output");
      backend->Notice("no sound output could be opened" + detail + "; the show ran without music");
      return 0;
  }
  return 0;
}

bool AllSilent(const Volumes& v) {
  return v == Volumes{0, 0, 0, 0};
}

// The trace keeps the fade short: its first step and the step to silence.
void RemarkVolumes(const Volumes& before, const Volumes& after) {
  // After a start, a change to 200 on all channels is logged, then 100 is not, 0 is, and a
  // repeated 0 is not, because the volumes before it were already silent.
  if (volumes_remarked && !(AllSilent(after) && !AllSilent(before))) return;
  volumes_remarked = true;
  machine::Remark("music volumes " + std::to_string(after[0]) + " " + std::to_string(after[1]) +
                  " " + std::to_string(after[2]) + " " + std::to_string(after[3]));
}

}  // namespace

void UseBackend(Backend* host) {
  backend = host;
  // The flag described the previous backend; the new one must get no Stop or SetVolumes before its
  // own Start.
  playing = false;
}

void PlayerSetup() {
  // Ends a tune left from an earlier round before the menu opens, without the "music stop" remark
  // that StopModule makes.
  if (playing) backend->Stop();
  playing = false;
  Device = backend ? ChooseDevice() : kNoSound;
  MixRate = kSetupMixRate;
  SlideOff = 0;
  SongEnd = kSongEndRestart;
  PlayStatus = 0;
  PlayError.clear();
  volumes.fill(kFullVolume);
}

void PlayModule(std::string_view file_name) {
  // Returns with PlayStatus and PlayError as they were, so after PlayerSetup they stay 0 and
  // empty.
  if (Device >= kNoSound || backend == nullptr) return;
  PlayStatus = playing ? kStatusAlreadyPlaying : Start(file_name);
  PlayError = ErrorText(PlayStatus);
}

void SetVolumes(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
  Volumes before = volumes;
  volumes = {v1, v2, v3, v4};
  if (!playing) return;
  backend->SetVolumes(volumes);
  RemarkVolumes(before, volumes);
}

void StopModule() {
  if (!playing) return;
  backend->Stop();
  playing = false;
  machine::Remark("music stop");
}

}  // namespace music
