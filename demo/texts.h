// The words of the show.
#pragma once

#include <array>
#include <string_view>

namespace demo {

extern const std::array<std::string_view, 58> IntroLines;  // Scene 1
extern const std::array<std::string_view, 54> GreetLines;  // Scene 2
extern const std::array<std::string_view, 26> InfoLines;   // Scene 3

// The wave strip's pattern line of each scene: a word nine times, four blanks.
enum PatternIndex { kPatternScene1, kPatternScene2, kPatternScene3, kPatternScene4 };
extern const std::array<std::string_view, 4> WavePatterns;

extern const std::string_view TitleLine;    // typed in the finale, 40 characters
extern const std::string_view LogoLetters;  // the two logo words, 4 + 4 letters

}  // namespace demo
