// The logo: two 4-letter words from the ROM font, every glyph scanline
// doubled, outlined once, and enlarged ten times across into the title
// picture.
#include "demo/logo.h"

#include "demo/texts.h"
#include "machine/machine.h"

namespace demo {
namespace {

constexpr uint8_t kLetter = 127;
constexpr uint8_t kOutline = 191;
constexpr int kLogoBytes = kLogoSize * kLogoSize;  // 1,024
constexpr int kWordRows = 16;
constexpr int kLettersPerWord = 4;

// Byte q of the bitmap taken as one run of 1,024 bytes. Outside the run
// counts as background: the original read whatever lay next to the bitmap in
// memory, which broke a dotted line into the outline along row 31; here row 31
// gets the outline of its own letter pixels only.
unsigned RunByte(const TLogo& logo, int q) {
  return q < 0 || q >= kLogoBytes ? 0u : logo[q];
}

// The nine bytes around p in the run, so that columns 0 and 31 of adjacent
// rows are neighbours, as they were in the original's pass.
unsigned NeighbourhoodSum(const TLogo& logo, int p) {
  unsigned sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) sum += RunByte(logo, p + kLogoSize * dy + dx);
  }
  return sum;
}

}  // namespace

void CaptureLogo() {
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kLettersPerWord; ++i) {
      const auto ch = static_cast<uint8_t>(LogoLetters[kLettersPerWord * w + i]);
      const uint8_t* glyph = machine::RomFontGlyph(ch);
      for (int j = 0; j < kWordRows; ++j) {
        const uint8_t bits = glyph[j / 2];
        for (int k = 0; k < 8; ++k) {
          const bool set = (bits & (128 >> k)) != 0;
          Logo[kLogoSize * (kWordRows * w + j) + 8 * i + k] = set ? kLetter : 0;
        }
      }
    }
  }
}

// A single pass: every test reads the unfiltered bitmap, every change goes to
// the copy.
void GrowLogo(TLogo& logo) {
  TLogo copy = logo;
  for (int p = 0; p < kLogoBytes; ++p) {
    if (NeighbourhoodSum(logo, p) / 9 > copy[p]) copy[p] = kOutline;
  }
  logo = copy;
}

// Each logo column becomes 10 pixels wide; the rows become 7, 6, 6 and 6
// pixels high in turn (4y div 25), filling 200 rows.
void DrawTitlePicture() {
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* logo_row = &Logo[kLogoSize * ((4 * y) / 25)];
    uint8_t* screen_row = &VScreen[kScreenWidth * y];
    for (int x = 0; x < kScreenWidth; ++x) screen_row[x] = logo_row[x / 10];
  }
}

}  // namespace demo
