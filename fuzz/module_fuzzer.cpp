// libFuzzer target: the whole road a module file takes in the program, from
// its bytes to the sound. The input is "zunk.mod": the file rules open it as
// the program does, the player checks its header and length and lays it out
// for the mixer, libopenmpt loads it, and the headless renderer mixes three
// seconds along the virtual clock: one at full volume, then the finale's fade
// of 256 steps 10 ms apart. Besides crashes, leaks and timeouts, the renderer
// must deliver exactly the frames the clock has passed, and the player's
// status must agree with what the mixer was given.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/sound/module_file.h"
#include "host/sound/music_host.h"
#include "host/sound/virtual_audio.h"
#include "machine/board.h"
#include "music/player.h"

namespace {

constexpr uint16_t kMixRate = 11025;
constexpr uint16_t kFullVolumeMs = 1000;

// Counts the frames the renderer delivers and checks they follow on.
class CountingSink : public host::AudioSink {
 public:
  void Begin(uint32_t rate, uint64_t first_frame) override {
    if (began_) std::abort();
    began_ = true;
    rate_ = rate;
    first_ = first_frame;
  }
  void Write(const int16_t* stereo, size_t frames) override {
    if (!began_ || ended_ || stereo == nullptr) std::abort();
    frames_ += frames;
  }
  void End() override {
    if (!began_ || ended_) std::abort();
    ended_ = true;
  }
  // Every frame from the start to tick `t`, and then the end.
  void ExpectAllUntil(machine::Tick t) const {
    if (!began_) return;
    if (!ended_ || first_ + frames_ != host::VirtualAudio::FrameAt(t, rate_)) std::abort();
  }
  bool began() const { return began_; }

 private:
  bool began_ = false;
  bool ended_ = false;
  uint32_t rate_ = 0;
  uint64_t first_ = 0;
  uint64_t frames_ = 0;
};

// The program's backend, headless, answering the menu with "a", with the
// module file in memory: a memfd opened by its /proc path is a regular file
// to the file rules, and nothing touches the disk.
class FuzzBackend : public host::MusicHost {
 public:
  FuzzBackend(int memfd, CountingSink* sink)
      : MusicHost(nullptr, std::make_unique<host::VirtualAudio>(sink), 'a'),
        path_("/proc/self/fd/" + std::to_string(memfd)) {}
  std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> OpenModule(
      std::string_view) override {
    return host::OpenModuleFile(path_);
  }

 private:
  std::string path_;
};

int ModuleFd() {
  static int fd = memfd_create("zunk.mod", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

void PlaceModule(const uint8_t* data, size_t size) {
  int fd = ModuleFd();
  if (ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlaceModule(data, size);
  machine::Boot({});
  machine::SetVideoMode(machine::kMode13h);
  CountingSink sink;
  FuzzBackend backend(ModuleFd(), &sink);
  music::UseBackend(&backend);

  music::PlayerSetup();
  music::MixRate = kMixRate;
  music::PlayModule("zunk.mod");
  if ((music::PlayStatus == 0) != sink.began()) std::abort();
  machine::Delay(kFullVolumeMs);
  for (int volume = 255; volume >= 0; --volume) {
    auto v = static_cast<uint8_t>(volume);
    music::SetVolumes(v, v, v, v);
    machine::Delay(10);
  }
  music::StopModule();
  sink.ExpectAllUntil(machine::Now());

  music::UseBackend(nullptr);
  machine::SetVideoMode(machine::kModeText);
  return 0;
}
