// What starting the music costs, for a module alone and for the same module
// padded to 2 GiB (the player reads only the bytes the header asks for, so
// the two should cost the same), and what mixing a minute of music on the
// virtual clock costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/sound/music_host.h"
#include "host/sound/virtual_audio.h"
#include "machine/board.h"
#include "music/player.h"

namespace {

namespace fs = std::filesystem;

const fs::path kModule = ZUNK_SOURCE_DIR "/tests/data/mods/cv_boss.mod";

// A module padded with a sparse hole to 2 GiB, in a folder removed at exit
// (by the destructor: an atexit handler would run after the path is gone).
class PaddedFile {
 public:
  PaddedFile() {
    std::string dir = (fs::temp_directory_path() / "zunk-bench-XXXXXX").string();
    path_ = fs::path(mkdtemp(dir.data())) / "padded.mod";
    fs::copy_file(kModule, path_);
    fs::resize_file(path_, uint64_t{2} << 30);
  }
  ~PaddedFile() { fs::remove_all(path_.parent_path()); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& PaddedModule() {
  static const PaddedFile padded;
  return padded.path();
}

void StartAndStop(benchmark::State& state, const fs::path& module, unsigned ms) {
  machine::Boot({});
  machine::SetVideoMode(machine::kMode13h);
  host::MusicHost backend(nullptr, std::make_unique<host::VirtualAudio>(nullptr), std::nullopt);
  music::UseBackend(&backend);
  music::PlayerSetup();
  music::MixRate = 11025;
  for (auto _ : state) {
    music::PlayModule(module.string());
    machine::Delay(static_cast<uint16_t>(ms));
    music::StopModule();
  }
  music::UseBackend(nullptr);
}

void BM_StartModule(benchmark::State& state) {
  StartAndStop(state, kModule, 0);
}
BENCHMARK(BM_StartModule)->Unit(benchmark::kMillisecond);

void BM_StartModulePaddedTo2GiB(benchmark::State& state) {
  StartAndStop(state, PaddedModule(), 0);
}
BENCHMARK(BM_StartModulePaddedTo2GiB)->Unit(benchmark::kMillisecond);

void BM_MixSixtySecondsOnTheVirtualClock(benchmark::State& state) {
  StartAndStop(state, kModule, 60000);
}
BENCHMARK(BM_MixSixtySecondsOnTheVirtualClock)->Unit(benchmark::kMillisecond);

}  // namespace
