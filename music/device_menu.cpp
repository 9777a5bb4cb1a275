/*
 * Builds the device menu's text and maps a typed key back to a table position; DeviceMenu and
 * MenuChoice cap the outputs by the same limit, so given the same output list a letter is accepted
 * just when its line is shown.
 */
#include "music/device_menu.h"

#include <algorithm>

#include "music/player.h"

namespace music {
namespace {

constexpr size_t kNameWidth = 21;
constexpr std::string_view kDefaultOutput = "Default output";
constexpr std::string_view kNoSoundName = "No sound";

// Every byte of a UTF-8 character after its first has the form 10xxxxxx, so C3 A9 counts as one
// character when padding.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string MenuLine(char letter, std::string_view name) {
  std::string line(1, letter);
  line += ".    ";
  line += MenuName(name);
  line += '\n';
  return line;
}

}  // namespace

std::string MenuName(std::string_view name) {
  std::string shown;
  size_t characters = 0;
  for (char c : name) {
    if (!IsContinuationByte(c)) ++characters;
    bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    shown += control ? '?' : c;
  }
  // The original's names all fit; a host's longer one is shown whole, since
  // a cut name can leave two outputs looking the same.
  if (characters < kNameWidth) shown.append(kNameWidth - characters, ' ');
  return shown;
}

std::string DeviceMenu(const std::vector<std::string>& outputs) {
  std::string menu = MenuLine('a', kDefaultOutput);
  size_t shown = std::min(outputs.size(), kMaxOtherOutputs);
  for (size_t i = 0; i < shown; ++i) {
    menu += MenuLine(static_cast<char>('b' + i), outputs[i]);
  }
  menu += MenuLine(kNoSoundLetter, kNoSoundName);
  menu += '\n';
  menu += kPrompt;
  return menu;
}

std::optional<uint16_t> MenuChoice(char key, size_t outputs) {
  // Tested first: 'p' lies at 15, past the highest possible position 14, and would be refused
  // below.
  if (key == kNoSoundLetter) return kNoSound;
  size_t last = std::min(outputs, kMaxOtherOutputs);
  // With 3 other outputs last is 3: 'd' gives 3 and 'e' gives nullopt.
  if (key < 'a' || static_cast<size_t>(key - 'a') > last) return std::nullopt;
  return static_cast<uint16_t>(key - 'a');
}

}  // namespace music
