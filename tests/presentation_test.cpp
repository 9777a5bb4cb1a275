// What the window makes of a latched picture: the DAC applied, the 4:3
// place in any output, and a scale with no uneven rows or columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "host/desktop/window/picture_mailbox.h"
#include "host/desktop/window/window_monitor.h"
#include "host/picture/picture_converter.h"
#include "host/picture/picture_history.h"
#include "host/picture/picture_queue.h"
#include "host/picture/scaler.h"

namespace {

using host::IndexedPicture;
using host::Rect;
using host::RgbPicture;
using host::Size;

uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// The 8-bit level of a 6-bit DAC component on a host screen: its six bits
// above its own top two.
int Widen(int v) {
  return v << 2 | v >> 4;
}

TEST(PictureConverter, EverySixBitLevelOfEveryChannelThroughItsOwnEntry) {
  std::array<uint8_t, machine::kDacSize> dac{};
  std::vector<uint8_t> frame(machine::kVideoMemorySize);
  // Entry i has different levels in its three channels, so a swap shows.
  for (int i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<uint8_t>(i % 64);
    dac[3 * i + 1] = static_cast<uint8_t>((i * 5 + 3) % 64);
    dac[3 * i + 2] = static_cast<uint8_t>((i * 11 + 7) % 64);
  }
  for (size_t p = 0; p < machine::kVideoMemorySize; ++p)
    frame[p] = static_cast<uint8_t>(p * 7 + p / 320);
  auto out = std::make_unique<RgbPicture>();
  host::ConvertPicture({frame.data(), dac.data()}, *out);
  for (size_t p = 0; p < machine::kVideoMemorySize; ++p) {
    const uint8_t* e = &dac[3 * frame[p]];
    ASSERT_EQ((*out)[p], Rgb(Widen(e[0]), Widen(e[1]), Widen(e[2]))) << "pixel " << p;
  }
  // The two ends: 0 is black, 63 is full.
  EXPECT_EQ(Widen(0), 0);
  EXPECT_EQ(Widen(63), 255);
}

// Entry i of the DAC: its own colour, different in every channel from its
// neighbours', so swaps and off-by-ones show.
void DistinctPalette(host::IndexedPicture& p) {
  for (int i = 0; i < 256; ++i) {
    p.dac[3 * i] = static_cast<uint8_t>(i % 64);
    p.dac[3 * i + 1] = static_cast<uint8_t>(i / 4);
    p.dac[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
  }
}

// Whether `changes` names every row (and the DAC) in which `after` differs
// from `before`.
testing::AssertionResult Covers(const host::PictureChanges& changes, const IndexedPicture& before,
                                const IndexedPicture& after) {
  if (!changes.dac && before.dac != after.dac) return testing::AssertionFailure() << "the DAC";
  constexpr int kWidth = machine::kScreenWidth;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    auto row = before.frame.begin() + y * kWidth;
    if (!changes.rows[y] && !std::equal(row, row + kWidth, after.frame.begin() + y * kWidth)) {
      return testing::AssertionFailure() << "row " << y;
    }
  }
  return testing::AssertionSuccess();
}

// One retrace's change to the VGA's picture, as the show makes them.
void Change(IndexedPicture& vga, std::mt19937& random, uint64_t k) {
  switch (random() % 4) {
    case 0:  // a few pixels of a few rows, as stars move
      for (int i = 0; i < 5; ++i) vga.frame[random() % vga.frame.size()] ^= 0x5A;
      break;
    case 1:  // the palette
      vga.dac[random() % vga.dac.size()] = static_cast<uint8_t>(random() % 64);
      break;
    case 2:  // a whole band
      std::fill_n(vga.frame.begin() + (random() % 184) * machine::kScreenWidth,
                  16 * machine::kScreenWidth, static_cast<uint8_t>(k));
      break;
    default:  // nothing: the same picture again
      break;
  }
}

// Against a full comparison: the history keeps the newest picture, a new
// generation exactly when it differs from the one before, and what changed
// since any earlier generation is exactly the rows (and the DAC) that
// differed from their picture before in some generation after it.
TEST(PictureHistory, WhatChangedSinceAnyGenerationAgainstAFullComparison) {
  constexpr int kWidth = machine::kScreenWidth;
  host::PictureHistory history;
  auto vga = std::make_unique<IndexedPicture>();
  DistinctPalette(*vga);
  auto last = std::make_unique<IndexedPicture>();              // the newest generation's picture
  std::array<uint64_t, machine::kScreenHeight> row_changed{};  // generation of the last change
  uint64_t dac_changed = 0, generation = 0;
  std::mt19937 random(7);
  EXPECT_EQ(history.generation(), 0u);
  for (uint64_t k = 0; k < 400; ++k) {
    Change(*vga, random, k);
    bool differs = k == 0;
    for (int y = 0; y < machine::kScreenHeight; ++y) {
      auto row = vga->frame.begin() + y * kWidth;
      if (k == 0 || !std::equal(row, row + kWidth, last->frame.begin() + y * kWidth)) {
        row_changed[y] = generation + 1;
        differs = true;
      }
    }
    if (k == 0 || vga->dac != last->dac) dac_changed = generation + 1, differs = true;
    ASSERT_EQ(history.Update(vga->view()), differs) << "retrace " << k;
    if (differs) *last = *vga, ++generation;
    ASSERT_EQ(history.generation(), generation);
    ASSERT_TRUE(history.picture().frame == vga->frame && history.picture().dac == vga->dac);
    EXPECT_TRUE(history.ChangedSince(0).rows.all()) << "none taken yet";
    for (uint64_t g : {generation - 1, 1 + random() % generation, generation}) {
      const host::PictureChanges since = history.ChangedSince(g);
      ASSERT_EQ(since.dac, dac_changed > g) << "retrace " << k << ", since " << g;
      for (int y = 0; y < machine::kScreenHeight; ++y) {
        ASSERT_EQ(since.rows[y], row_changed[y] > g)
            << "retrace " << k << ", since " << g << ", row " << y;
      }
    }
  }
  // After a mode set the next picture is all new, even the same one.
  history.Forget();
  ASSERT_TRUE(history.Update(vga->view()));
  EXPECT_TRUE(history.ChangedSince(generation).rows.all());
}

// Told where to look, the history compares only there; what it keeps then
// holds what it was told changed, so a consumer's look at picture() between
// Compare and Keep sees the bytes of before.
TEST(PictureHistory, LooksOnlyWhereItIsTold) {
  host::PictureHistory history;
  auto vga = std::make_unique<IndexedPicture>();
  history.Update(vga->view());
  vga->frame[5 * machine::kScreenWidth + 3] = 1;
  vga->frame[9 * machine::kScreenWidth + 7] = 2;
  vga->dac[10] = 3;
  host::PictureChanges look;
  look.rows.set(9);
  const host::PictureChanges changes = history.Compare(vga->view(), look);
  EXPECT_FALSE(changes.dac);
  EXPECT_FALSE(changes.rows[5]);
  EXPECT_TRUE(changes.rows[9]);
  EXPECT_EQ(changes.rows.count(), 1u);
  EXPECT_EQ(history.picture().frame[9 * machine::kScreenWidth + 7], 0) << "not kept yet";
  ASSERT_TRUE(history.Keep(vga->view(), changes));
  EXPECT_EQ(history.picture().frame[9 * machine::kScreenWidth + 7], 2);
  EXPECT_EQ(history.picture().frame[5 * machine::kScreenWidth + 3], 0) << "left out";
  EXPECT_FALSE(history.Keep(vga->view(), {})) << "no change, no generation";
  EXPECT_EQ(history.generation(), 2u);
}

// The show's side and the main thread's, one step at a time: whatever was
// skipped, a picture taken is exactly the latest one latched, whole (the
// mailbox's buffers take only what changed since the picture each held),
// taken once, and told what changed since the picture taken before it.
TEST(WindowMonitor, TheMainThreadTakesTheLatestPictureWhole) {
  host::PictureMailbox mailbox;
  host::WindowMonitor monitor(mailbox, nullptr);
  auto vga = std::make_unique<IndexedPicture>();
  DistinctPalette(*vga);
  std::mt19937 random(7);
  std::unique_ptr<IndexedPicture> before;  // the picture taken last
  monitor.ModeSet(0x13, 0);
  for (uint64_t k = 0; k < 400; ++k) {
    Change(*vga, random, k);
    monitor.Retrace(k, 0, vga->view());
    if (random() % 3 == 0) continue;  // the main thread is busy: this one is skipped
    if (const IndexedPicture* taken = mailbox.Take()) {
      ASSERT_TRUE(taken->frame == vga->frame && taken->dac == vga->dac) << "retrace " << k;
      const host::PictureChanges& changes = mailbox.TakenChanges();
      if (before) {
        ASSERT_TRUE(Covers(changes, *before, *taken)) << "retrace " << k;
      } else {
        EXPECT_TRUE(changes.dac && changes.rows.all()) << "the first picture is all new";
      }
      if (!before) before = std::make_unique<IndexedPicture>();
      *before = *taken;
    }
    EXPECT_EQ(mailbox.Take(), nullptr) << "a picture is taken once";
    EXPECT_EQ(mailbox.Posted(), k + 1);
  }
}

// One run of the queue's test below, in a queue of `capacity`.
void QueueRun(size_t capacity) {
  host::PictureQueue queue(capacity);
  auto vga = std::make_unique<IndexedPicture>();
  DistinctPalette(*vga);
  std::vector<IndexedPicture> pushed;
  std::unique_ptr<IndexedPicture> before;  // the picture taken last
  std::mt19937 random(11);
  uint64_t k = 0;
  uint64_t taken_k = 0;
  EXPECT_EQ(queue.TakeDue(~uint64_t{0}), nullptr) << "nothing pushed";
  for (int refresh = 0; refresh < 300; ++refresh) {
    // Up to six retraces latched ahead between two refreshes (more than the
    // queue holds), as after a hidden tab.
    for (int n = static_cast<int>(random() % 7); n > 0; --n, ++k) {
      Change(*vga, random, k);
      machine::Picture picture = vga->view();
      picture.due = 1000 * k;
      queue.Push(k, picture);
      pushed.push_back(*vga);
    }
    if (queue.empty()) continue;
    // The canvas's time: between the newest pushed and as many retraces
    // back as the queue holds.
    uint64_t now = queue.last_due() - 1000 * (random() % capacity);
    const host::PictureQueue::Entry* taken = queue.TakeDue(now);
    uint64_t due_k = now / 1000;
    if (taken == nullptr) {
      ASSERT_TRUE(before && due_k <= taken_k)
          << "refresh " << refresh << ": retrace " << due_k << " was due";
      continue;
    }
    ASSERT_EQ(taken->k, due_k) << "refresh " << refresh << ": not the newest due";
    ASSERT_EQ(taken->due, 1000 * due_k);
    const IndexedPicture& expected = pushed[due_k];
    ASSERT_TRUE(taken->picture.frame == expected.frame && taken->picture.dac == expected.dac);
    if (before) {
      ASSERT_TRUE(Covers(taken->changes, *before, expected)) << "refresh " << refresh;
    } else {
      EXPECT_TRUE(taken->changes.dac && taken->changes.rows.all()) << "the first is all new";
    }
    if (!before) before = std::make_unique<IndexedPicture>();
    *before = expected;
    taken_k = due_k;
    EXPECT_EQ(queue.TakeDue(now), nullptr) << "a picture is taken once";
  }
}

// The page's show runs ahead of its canvas: at each refresh the canvas takes
// the newest picture due, told every row that changed since the one it took
// before, however many came between or were pushed out of a full queue.
TEST(PictureQueue, TakesTheNewestDueWithEveryChangeSinceTheLastTaken) {
  for (size_t capacity : {1, 4}) {
    SCOPED_TRACE(testing::Message() << "a queue of " << capacity);
    QueueRun(capacity);
  }
}

TEST(PictureRect, FourByThreeCentredInAnyOutput) {
  struct Case {
    int w, h;
    Rect expected;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall: bars above and below
      {320, 200, {26, 0, 267, 200}},       // the picture's own size is wider than 4:3
      {1001, 751, {0, 0, 1001, 751}},      // off by a rounding
      {1, 1, {0, 0, 1, 1}},
      {0, 480, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::PictureRect(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(DefaultWindowSize, LargestMultipleOf320x240LeavingAFifthFree) {
  struct Case {
    int w, h;
    Size expected;
  };
  const Case cases[] = {
      {1920, 1040, {960, 720}},   {2560, 1400, {1280, 960}}, {1366, 728, {640, 480}},
      {3840, 2120, {2240, 1680}}, {640, 480, {320, 240}},    {200, 100, {320, 240}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::DefaultWindowSize(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

uint32_t ScreenColour(const host::IndexedPicture& p, int x, int y) {
  const uint8_t* e = &p.dac[3 * p.frame[y * 320 + x]];
  return Rgb(Widen(e[0]), Widen(e[1]), Widen(e[2]));
}

// A picture whose every pixel differs from its neighbours in every channel.
std::unique_ptr<IndexedPicture> Busy() {
  auto p = std::make_unique<IndexedPicture>();
  DistinctPalette(*p);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) p->frame[y * 320 + x] = static_cast<uint8_t>(x * 7 + y * 13);
  }
  return p;
}

TEST(SharpScaler, WholeNumberScaleIsExactlyNearestNeighbourThroughTheDac) {
  host::SharpScaler scaler;
  scaler.Configure({0, 0, 960, 600});
  auto picture = Busy();
  std::vector<uint32_t> out(960 * 600);
  scaler.Scale(*picture, out.data(), 960);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 960; ++x) {
      ASSERT_EQ(out[y * 960 + x], ScreenColour(*picture, x / 3, y / 3)) << x << "," << y;
    }
  }
}

TEST(SharpScaler, WritesOnlyItsAreaOfTheOutput) {
  host::SharpScaler scaler;
  const int w = 1920, h = 1080;
  Rect area = host::PictureRect(w, h);
  scaler.Configure(area);
  auto picture = std::make_unique<IndexedPicture>();
  picture->frame.fill(1);
  picture->dac[3] = 1, picture->dac[4] = 2, picture->dac[5] = 3;
  const uint32_t colour = Rgb(Widen(1), Widen(2), Widen(3));
  constexpr uint32_t kUntouched = 0xAB000000;
  std::vector<uint32_t> out(w * h, kUntouched);
  scaler.Scale(*picture, out.data(), w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
      ASSERT_EQ(out[y * w + x], inside ? colour : kUntouched) << x << "," << y;
    }
  }
}

// Scales `picture` over what `scaler` last wrote into `out`; checks the
// result is what a fresh scaler makes of it and that the rectangles returned
// hold every pixel that changed. Returns the pixels in those rectangles.
int64_t ScaleOver(host::SharpScaler& scaler, const IndexedPicture& picture,
                  std::vector<uint32_t>& out, int w, int h) {
  std::vector<uint32_t> before = out;
  const std::vector<Rect> rects = scaler.Scale(picture, out.data(), w);
  host::SharpScaler fresh;
  fresh.Configure(scaler.area());
  std::vector<uint32_t> expected(before.size(), 0);
  fresh.Scale(picture, expected.data(), w);
  EXPECT_EQ(out, expected);
  Rect area = scaler.area();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (out[y * w + x] == before[y * w + x]) continue;
      bool held = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      });
      EXPECT_TRUE(held) << x << "," << y;
      if (!held) return -1;
    }
  }
  int64_t pixels = 0;
  for (const Rect& r : rects) {
    EXPECT_TRUE(r.x >= area.x && r.x + r.w <= area.x + area.w && r.y >= area.y &&
                r.y + r.h <= area.y + area.h);
    pixels += int64_t{r.w} * r.h;
  }
  return pixels;
}

TEST(SharpScaler, RewritesWhatTheNextPictureChangesAndNothingElse) {
  const int w = 1100, h = 800;  // bars on every side, blends on both axes
  host::SharpScaler scaler;
  scaler.Configure(host::PictureRect(w, h));
  const int64_t area = int64_t{scaler.area().w} * scaler.area().h;
  std::vector<uint32_t> out(w * h, 0);
  auto picture = Busy();
  scaler.Scale(*picture, out.data(), w);

  for (int y : {0, 57, 58, 120, 199}) picture->frame[y * 320 + (y * 7) % 320] ^= 0x55;
  picture->frame[100 * 320] ^= 0x55;        // the first column
  picture->frame[101 * 320 + 319] ^= 0x55;  // the last
  for (int x = 0; x < 320; ++x) picture->frame[150 * 320 + x] = static_cast<uint8_t>(x);
  EXPECT_LT(ScaleOver(scaler, *picture, out, w, h), area / 4)
      << "eight rows of 200 are not a quarter";

  EXPECT_EQ(ScaleOver(scaler, *picture, out, w, h), 0) << "the same picture again";

  picture->dac[3 * 7 + 1] ^= 0x20;  // one entry of the palette: every row may use it
  EXPECT_EQ(ScaleOver(scaler, *picture, out, w, h), area);
}

// Told which rows changed, the scaler writes what it writes when it compares
// every row itself: blended rows beside a changed one included.
TEST(SharpScaler, ToldTheChangedRowsItWritesWhatAFullComparisonWrites) {
  const int w = 1100, h = 800;
  host::SharpScaler told, comparing;
  told.Configure(host::PictureRect(w, h));
  comparing.Configure(host::PictureRect(w, h));
  std::vector<uint32_t> a(w * h, 0), b(w * h, 0);
  auto picture = Busy();
  told.Scale(*picture, host::PictureChanges::All(), a.data(), w);
  comparing.Scale(*picture, b.data(), w);
  std::mt19937 random(11);
  for (int step = 0; step < 60; ++step) {
    host::PictureChanges changes;
    for (int i = 0; i < 4; ++i) {
      int y = static_cast<int>(random() % 200);
      picture->frame[y * 320 + random() % 320] ^= 0x3C;
      changes.rows.set(y);
    }
    if (step % 10 == 9) {
      picture->dac[random() % 768] ^= 0x11;
      changes.dac = true;
    }
    told.Scale(*picture, changes, a.data(), w);
    comparing.Scale(*picture, b.data(), w);
    ASSERT_TRUE(a == b) << "step " << step;
  }
  EXPECT_TRUE(told.Scale(*picture, {}, a.data(), w).empty()) << "nothing changed";
}

// Light of one lit source row (or column) summed across the output, in
// pixels of full level. An even scale gives every row span / source pixels;
// nearest-neighbour gives some rows a whole screen pixel more than others.
double LitWidth(host::SharpScaler& scaler, bool rows, int lit) {
  Rect a = scaler.area();
  auto picture = std::make_unique<IndexedPicture>();
  picture->dac[3] = picture->dac[4] = picture->dac[5] = 63;  // entry 1 white, entry 0 black
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture->frame[y * 320 + x] = (rows ? y : x) == lit ? 1 : 0;
  }
  std::vector<uint32_t> out(static_cast<size_t>(a.w) * a.h);
  scaler.Invalidate();
  scaler.Scale(*picture, out.data(), a.w);
  double sum = 0;
  int span = rows ? a.h : a.w;
  for (int i = 0; i < span; ++i) {
    uint32_t v = rows ? out[static_cast<size_t>(i) * a.w + a.w / 2] : out[(a.h / 2) * a.w + i];
    EXPECT_EQ(v >> 16 & 0xFF, v & 0xFF) << "channels kept together";
    sum += (v & 0xFF) / 255.0;
  }
  return sum;
}

// Scaled one after another, each picture leaves the output exactly as a
// scale of it alone would: pictures that change a few pixels a row, many, or
// a DAC entry, at sizes with whole-number and blended columns.
TEST(SharpScaler, PictureAfterPictureTheOutputIsTheLastPictureAlone) {
  std::mt19937 random(1);
  for (Rect area : {Rect{0, 0, 640, 480}, Rect{0, 0, 960, 720}, Rect{0, 0, 1000, 700}}) {
    SCOPED_TRACE(testing::Message() << area.w << "x" << area.h);
    host::SharpScaler running, alone;
    running.Configure(area);
    alone.Configure(area);
    std::vector<uint32_t> out(static_cast<size_t>(area.w) * area.h);
    std::vector<uint32_t> expected(out.size());
    IndexedPicture picture;
    for (auto& v : picture.dac) v = static_cast<uint8_t>(random() % 64);
    for (int step = 0; step < 120; ++step) {
      int changes = random() % 3 == 0 ? random() % 400 : random() % 40;
      for (int i = 0; i < changes; ++i) {
        picture.frame[random() % picture.frame.size()] = static_cast<uint8_t>(random());
      }
      if (random() % 10 == 0) picture.dac[random() % 768] = static_cast<uint8_t>(random() % 64);
      running.Scale(picture, out.data(), area.w);
      alone.Invalidate();
      alone.Scale(picture, expected.data(), area.w);
      ASSERT_EQ(out, expected) << "after picture " << step;
    }
  }
}

// A canvas's pixels are the window's with red and blue swapped and an
// opaque alpha, blended columns and rows too, picture after picture.
TEST(SharpScaler, CanvasPixelsAreTheWindowsInTheCanvasByteOrder) {
  std::mt19937 random(2);
  const Rect area{0, 0, 1000, 700};
  host::SharpScaler window, canvas;
  window.Configure(area);
  canvas.Configure(area, host::SharpScaler::Pixels::kCanvasRgba);
  std::vector<uint32_t> xrgb(static_cast<size_t>(area.w) * area.h);
  std::vector<uint32_t> rgba(xrgb.size());
  IndexedPicture picture;
  for (int step = 0; step < 3; ++step) {
    for (auto& v : picture.dac) v = static_cast<uint8_t>(random() % 64);
    for (auto& v : picture.frame) v = static_cast<uint8_t>(random());
    window.Scale(picture, xrgb.data(), area.w);
    canvas.Scale(picture, rgba.data(), area.w);
    for (size_t i = 0; i < xrgb.size(); ++i) {
      const uint32_t p = xrgb[i];
      const uint32_t expected = 0xFF000000u | (p & 0xFF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
      ASSERT_EQ(rgba[i], expected) << "pixel " << i << " of picture " << step;
    }
  }
}

TEST(SharpScaler, EveryRowAndColumnIsAsWideAsTheOthers) {
  const Size outputs[] = {{1280, 960}, {1000, 750}, {700, 525}};
  for (Size s : outputs) {
    host::SharpScaler scaler;
    scaler.Configure({0, 0, s.w, s.h});
    for (bool rows : {true, false}) {
      int source = rows ? 200 : 320;
      double expected = (rows ? s.h : s.w) / static_cast<double>(source);
      // Linear sampling of a pixel's edges is off its true width by well under
      // a fifth of a screen pixel; nearest-neighbour is off by a whole one.
      for (int lit = 0; lit < source; ++lit) {
        ASSERT_NEAR(LitWidth(scaler, rows, lit), expected, 0.2)
            << s.w << "x" << s.h << (rows ? " row " : " column ") << lit;
      }
    }
  }
}

}  // namespace
