// Stand-ins for the show's content (stars, texts, writer, logo) until it lands.
#include "demo/globals.h"
#include "demo/logo.h"
#include "demo/stars.h"
#include "demo/texts.h"
#include "demo/writer.h"

namespace demo {

void InitStars() {}
void DrawStars(TStarMotion, int16_t) {}
void RespawnStar(int) {}
void WriterStep(std::string_view, TStrip&, uint8_t) {}
// Leaves Strip1 and Strip2 as StartUp zeroed them, so PlaceTextStrips copies blank rows.
void WriteLinePair(std::span<const std::string_view>, int32_t, int32_t) {}
void CaptureLogo() {}
void GrowLogo(TLogo&) {}
void DrawTitlePicture() {}

const std::array<std::string_view, 58> IntroLines{};
const std::array<std::string_view, 54> GreetLines{};
const std::array<std::string_view, 26> InfoLines{};
// 36 letters and four blanks: at 8 pixels a character, 320 pixels, with 32 blank ones to cover
// WaveOffset's largest shift of 31.
const std::array<std::string_view, 4> WavePatterns{
    "zunkzunkzunkzunkzunkzunkzunkzunkzunk    ",
    "ZUNKZUNKZUNKZUNKZUNKZUNKZUNKZUNKZUNK    ",
    "ZuNkZuNkZuNkZuNkZuNkZuNkZuNkZuNkZuNk    ",
    "ZnukZnukZnukZnukZnukZnukZnukZnukZnuk    ",
};
const std::string_view TitleLine = "Bringing the world a step closer to shit";
// CaptureLogo indexes this up to 4 * 1 + 3 = 7, so it needs eight letters.
const std::string_view LogoLetters = "GfMhzUnK";

}  // namespace demo
