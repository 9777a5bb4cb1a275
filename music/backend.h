// What the module player needs of the machine it runs on: a console for the
// device menu, the sound outputs, the module file and a mixer that plays a
// module image. The host implements it for real (terminal, SDL audio,
// libopenmpt) and for virtual time; tests implement it with fakes.
//
// Every call comes on the show's thread, from the operations of player.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace music {

// Channel volumes 0..255 of channels 1 to 4; 255 is full level, 0 silence.
using Volumes = std::array<uint8_t, 4>;

// An open module file, read from its start.
class ModuleFile {
 public:
  virtual ~ModuleFile() = default;
  // Reads up to to.size() bytes and returns how many; fewer only at the end
  // of the file.
  virtual size_t Read(std::span<uint8_t> to) = 0;
};

// Why a file could not be opened, in words that finish "zunk.mod ...":
// "was not found in the current directory", "is a directory".
struct FileTrouble {
  std::string reason;
};

struct StartOutcome {
  enum class Kind {
    kPlaying,
    kRefused,      // the mixer could not read the image as a module
    kNoOutput,     // the output device could not be opened: silence
    kOutOfMemory,  // the mixer could not get the memory for it
  };
  Kind kind = Kind::kPlaying;
  std::string detail;  // the library's own words when it failed, or empty
};

class Backend {
 public:
  virtual ~Backend() = default;

  // --- Console, in text mode, before the show ---
  virtual void Write(std::string_view text) = 0;
  // The next key typed, or nullopt at the end of input. The player asks
  // again as long as the key is not a letter of the menu.
  virtual std::optional<char> ReadKey() = 0;

  // --- Outputs ---
  // The host's outputs besides its default one, in the host's order and by
  // the host's names; the menu shows at most 14 of them.
  virtual std::vector<std::string> OutputNames() = 0;

  // --- The module file ---
  // Opens `name` (relative to the current directory) for reading without
  // blocking: only a readable regular file opens.
  virtual std::variant<std::unique_ptr<ModuleFile>, FileTrouble> OpenModule(
      std::string_view name) = 0;

  // --- Mixing ---
  // Starts `image` (a 31-instrument, four-channel module as mod_layout.h
  // lays it out) mixed at `rate` Hz on output `device` (0 the default, n the
  // n-th of OutputNames), at `volumes`, looping from position 0 after the
  // last position when `loop`. Returns at once.
  virtual StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device, bool loop,
                             const Volumes& volumes) = 0;
  // Only between a Start that returned kPlaying and Stop.
  virtual void SetVolumes(const Volumes& volumes) = 0;
  virtual void Stop() = 0;

  // A line for the user about something that kept the music from playing,
  // shown after the show has returned to text mode.
  virtual void Notice(std::string_view line) = 0;
};

// The backend the player uses from now on; nullptr is a machine without
// console and sound hardware (the menu answers itself with "No sound").
void UseBackend(Backend* backend);

}  // namespace music
