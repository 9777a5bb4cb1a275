// The timeline. Every scene frame ends at a retrace, so the show advances one
// frame per display refresh and is counted in frames, never in clock time.
#include "demo/driver.h"

#include "demo/frame.h"
#include "demo/globals.h"
#include "demo/keyboard.h"
#include "demo/logo.h"
#include "demo/palettes.h"
#include "demo/stars.h"
#include "demo/texts.h"
#include "demo/writer.h"
#include "gfx/gfx.h"
#include "machine/machine.h"
#include "music/player.h"
#include "sine/sine.h"

namespace demo {
namespace {

constexpr std::string_view kModuleFile = "zunk.mod";

void ResetStatics() {
  VScreen = nullptr;
  Pal = {};
  Strip1 = {};
  Strip2 = {};
  WaveStrip = {};
  Stars = {};
  StarScale = 0;
  Logo = {};
  FrameCount = 0;
  gfx::FadeDelay = 0;
}

// Clear, logo tiles on every 500th frame, strips, wave band.
void ComposeFrame() {
  ClearFrame();
  if (FrameCount % 500 == 0) StampLogoTiles();
  PlaceTextStrips();
  PlaceWaveStrip(FrameCount);
}

void StartUp() {
  music::PlayerSetup();
  music::MixRate = 11025;
  machine::Randomize();
  VScreen = machine::GetMem(kScreenBytes);
  CaptureLogo();
  GrowLogo(Logo);
  BuildBaseRamp(Pal);
  InitStars();
  gfx::SetMCGA();
  gfx::SetPalette(Pal);
  music::PlayModule(kModuleFile);
  KeyboardOff();
  Strip1.fill(0);
  Strip2 = Strip1;
  FrameCount = 0;
  for (uint8_t phase = 0; phase < 16; ++phase) {
    WriterStep(WavePatterns[kPatternScene1], WaveStrip, phase);
  }
  StarScale = 1;
}

void Scene1() {
  do {
    ++FrameCount;
    WriteLinePair(IntroLines, 58, FrameCount);
    ComposeFrame();
    DrawStars(TStarMotion::MotionPlain, 8);
    PresentFrame();
  } while (FrameCount <= 1824);
}

// Nine frames with a shrinking depth step; FrameCount stays 1825, so the
// strips stay blank and the wave band stands still.
void StarBrake() {
  Strip1.fill(0);
  Strip2.fill(0);
  for (int16_t step = 8; step >= 0; --step) {
    ComposeFrame();
    DrawStars(TStarMotion::MotionPlain, step);
    PresentFrame();
  }
}

// Through white into the next scene's colours; the picture stays as it was.
void FlashInto(void (*build_ramp)(gfx::TPalette&)) {
  gfx::FadeTo(63, 63, 63);
  build_ramp(Pal);
  gfx::FadeToPalette(Pal);
}

void Scene2() {
  do {
    ++FrameCount;
    WriteLinePair(GreetLines, 54, FrameCount);
    if (FrameCount < 127) {
      WriterStep(WavePatterns[kPatternScene2], WaveStrip,
                 static_cast<uint8_t>((FrameCount / 4) % 16));
    }
    ComposeFrame();
    DrawStars(TStarMotion::MotionDrift, 8);
    PresentFrame();
  } while (FrameCount <= 1696);
}

void Scene3() {
  do {
    ++FrameCount;
    // Here the pattern step comes before the line pair.
    if (FrameCount < 127) {
      WriterStep(WavePatterns[kPatternScene3], WaveStrip,
                 static_cast<uint8_t>((FrameCount / 4) % 16));
    }
    WriteLinePair(InfoLines, 26, FrameCount);
    ComposeFrame();
    DrawStars(TStarMotion::MotionCircle, 8);
    PresentFrame();
  } while (FrameCount <= 800);
}

// No ClearFrame: the stars leave trails while the palette bleaches to white.
void Scene4() {
  for (FrameCount = 0;; ++FrameCount) {
    if (FrameCount % 4 == 0) {
      BrightenPalette(Pal);
      gfx::SetPalette(Pal);
    }
    if (FrameCount < 127) {
      WriterStep(WavePatterns[kPatternScene4], WaveStrip, static_cast<uint8_t>(FrameCount % 16));
    }
    ClearWaveRow();
    PlaceWaveStrip(FrameCount);
    DrawStars(TStarMotion::MotionPlain, 8);
    PresentFrame();
    if (FrameCount == 255) break;
  }
}

// The title is typed over the middle band of the picture while the music
// fades; the first 129 steps only lower the volume.
void TitleReveal() {
  CopyTitleBandToStrip();
  for (int k = 255; k >= 0; --k) {
    if (k < 127) {
      WriterStep(TitleLine, Strip1, static_cast<uint8_t>(k % 16));
      CopyStripToTitleBand();
      PresentFrame();
    }
    auto v = static_cast<uint8_t>(k);
    music::SetVolumes(v, v, v, v);
    machine::Delay(10);
  }
}

void Finale() {
  gfx::FadeTo(63, 63, 63);
  gfx::FadeDelay = 10;
  DrawTitlePicture();
  ShowFrame();  // the one copy without a retrace wait: every colour is white yet
  BuildBaseRamp(Pal);
  gfx::FadeToPalette(Pal);
  TitleReveal();
}

void TearDown() {
  KeyboardOn();
  music::StopModule();
  gfx::FadeDelay = 50;
  gfx::FadeTo(0, 0, 0);
  gfx::SetText();
  machine::FreeMem(VScreen);
  VScreen = nullptr;
}

}  // namespace

int RunProgram() {
  ResetStatics();
  sine::BuildTables();

  StartUp();
  Scene1();
  StarBrake();
  FrameCount = 0;
  FlashInto(BuildScene2Ramp);
  Scene2();
  FrameCount = 0;
  FlashInto(BuildScene3Ramp);
  Scene3();
  ClearFrame();
  FrameCount = 0;
  Scene4();
  Finale();
  TearDown();
  return 0;
}

}  // namespace demo
