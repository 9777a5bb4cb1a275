// The device menu of PlayerSetup. Letters are table positions: "a" is the
// host's default output, the host's other outputs follow on "b" to "o", and
// "p" is "No sound".
//
//   a.    Default output
//   b.    <the host's name, padded to 21 characters, never cut>
//   p.    No sound
//
//   Select an output device :
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace music {

inline constexpr char kNoSoundLetter = 'p';
inline constexpr size_t kMaxOtherOutputs = 14;  // b to o
inline constexpr std::string_view kPrompt = "Select an output device : ";

// The lines of the menu and the prompt, for the host's other outputs
// `outputs` (those beyond the 14th are not shown).
std::string DeviceMenu(const std::vector<std::string>& outputs);

// The table position `key` chooses when `outputs` other outputs are shown
// (255 for "No sound"), or nullopt when it is no letter of the menu.
std::optional<uint16_t> MenuChoice(char key, size_t outputs);

// A name as a menu shows it: control characters as '?', padded with blanks
// to 21 characters (UTF-8 characters); a longer name is shown whole.
std::string MenuName(std::string_view name);

}  // namespace music
