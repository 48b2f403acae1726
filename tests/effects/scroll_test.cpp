// The pans: views along a straight line at fixed virtual times, their timing, the end view kept
// by the screen, and the character that stays in place.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/trans_scroll2.h"
#include "transition_fixture.h"

namespace {

using transtest::Raw;
using transtest::TransitionFixture;

constexpr i32 kW = 16, kH = 8;     // the screen
constexpr i32 kSW = 60, kSH = 50;  // the picture panned over

// A picture whose every pixel is its own value, y × 64 + x, so a view shows where it lies.
void Numbered(CDirectDrawSurface& s) {
  s.Create(kSW, kSH, plat::DDSCAPS_SYSTEMMEMORY);
  const int bpp = plat::BytesPerPixel(s.GetPixelFormat());
  u8* bits = s.Lock();
  for (i32 y = 0; y < kSH; ++y) {
    for (i32 x = 0; x < kSW; ++x) {
      const u32 v = static_cast<u32>(y * 64 + x);
      std::memcpy(bits + y * s.GetPitch() + x * bpp, &v, bpp);
    }
  }
  s.Unlock();
}

// Step constants and views of the pans the edge cases name, as the line's arithmetic gives them.
TEST(TransScroll, TimingAndViewsAlongTheLine) {
  TransitionFixture f(kW, kH);
  struct Case {
    i32 x0, y0, x1, y1;
    u32 duration, distance, msPerStep, pixelsPerStep;
  } cases[] = {
      {0, 0, 800, 0, 4000, 800, 5, 1},   {0, 0, 1000, 0, 500, 1000, 1, 2},
      {0, 0, 300, 400, 1000, 500, 2, 1}, {300, 400, 0, 0, 500, 500, 1, 1},
      {10, 20, 10, 21, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    CTransScroll scroll(f.env);
    ASSERT_EQ(scroll.Start(c.duration, c.x0, c.y0, c.x1, c.y1, &f.back, &f.next, 1, nullptr), 1);
    EXPECT_EQ(scroll.GetDistance(), c.distance);
    for (u32 d : {0u, 1u, 7u, 100u, 250u, c.distance - 1, c.distance}) {
      if (d > c.distance) continue;
      i32 x, y;
      scroll.ViewAt(d, &x, &y);
      // The whole sum truncated toward zero (the lines here have exact shares).
      const double share = static_cast<double>(d) / c.distance;
      EXPECT_EQ(x, static_cast<i32>(c.x0 + (c.x1 - c.x0) * share)) << c.x1 << " d " << d;
      EXPECT_EQ(y, static_cast<i32>(c.y0 + (c.y1 - c.y0) * share)) << c.y1 << " d " << d;
    }
    f.tasks.RemoveTask(&scroll);
  }
  CTransScroll still(f.env);
  EXPECT_EQ(still.Start(100, 5, 5, 5, 5, &f.back, &f.next, 1, nullptr), 0);
  EXPECT_FALSE(f.Listed(still));
}

// Frames of a diagonal pan (0, 0) to (30, 40): 50 pixels in 100 ms, 2 ms a pixel; the end keeps
// the last view in the screen's picture; in 8888 and 565.
TEST(TransScroll, FramesAtVirtualTimesAndTheKeptView) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    TransitionFixture f(kW, kH, nullptr, format);
    CDirectDrawSurface canvas, kept;
    Numbered(canvas);
    kept.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    CTransScroll scroll(f.env);
    scroll.Start(100, 0, 0, 30, 40, &f.back, &canvas, 1, &kept);
    f.Wait(scroll);
    for (auto [t, vx, vy] : {std::tuple{0u, 0, 0},
                             {1u, 0, 0},
                             {2u, 0, 0},
                             {10u, 3, 4},
                             {51u, 15, 20},
                             {99u, 29, 39}}) {
      f.FrameAt(1000, t);
      EXPECT_EQ(Raw(f.back, 0, 0), Raw(canvas, vx, vy)) << format << " t " << t;
      EXPECT_EQ(Raw(f.back, kW - 1, kH - 1), Raw(canvas, vx + kW - 1, vy + kH - 1)) << t;
    }
    EXPECT_TRUE(f.Listed(scroll));
    f.FrameAt(1000, 100);
    EXPECT_FALSE(f.Listed(scroll));
    EXPECT_EQ(f.waiter.IsWoken(), 1);
    EXPECT_EQ(f.busy.Get(), 0u);
    EXPECT_EQ(Raw(f.back, 0, 0), Raw(canvas, 30, 40));
    EXPECT_EQ(Raw(kept, 0, 0), Raw(canvas, 30, 40));
  }
}

// Panning back and a skip: the end view at once, kept; a view partly off the picture keeps what
// the target held there.
TEST(TransScroll, SkipShowsTheEndViewAndTheTargetKeepsWhatIsOffThePicture) {
  TransitionFixture f(kW, kH);
  CDirectDrawSurface canvas, kept;
  Numbered(canvas);
  kept.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
  CTransScroll scroll(f.env);
  scroll.Start(1000, 50, 45, 2, 3, &f.back, &canvas, 1, &kept);
  f.Wait(scroll);
  f.FrameAt(1000, 0);  // from (50, 45): 10 × 5 of the picture, the rest as it was
  EXPECT_EQ(Raw(f.back, 9, 4), Raw(canvas, 59, 49));
  EXPECT_EQ(TransitionFixture::At(f.back, 10, 5), 77u);
  f.Send(WM_KEYUP, VK_RETURN);
  f.FrameAt(1000, 1);
  EXPECT_FALSE(f.Listed(scroll));
  EXPECT_EQ(Raw(f.back, 0, 0), Raw(canvas, 2, 3));
  EXPECT_EQ(Raw(kept, 5, 5), Raw(canvas, 7, 8));
}

// The character stays at (cx, cy) of the screen through its alpha plane while the background
// moves; the skipped end draws both at the end view into the target and the kept picture.
TEST(TransScroll2, CharacterStaysInPlace) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    TransitionFixture f(kW, kH, nullptr, format);
    CDirectDrawSurface canvas, kept, character;
    Numbered(canvas);
    kept.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    character.Create(4, 3, plat::DDSCAPS_SYSTEMMEMORY);
    TransitionFixture::Fill(character, 255);
    character.GetAlphaPlane().Fill(255);
    character.GetAlphaPlane().GetRow(0)[0] = 0;  // one transparent pixel
    CTransScroll2 scroll(f.env);
    ASSERT_EQ(scroll.Start(40, 0, 0, 40, 0, &f.back, &canvas, 1, 5, 2, &character, &kept), 1);
    f.Wait(scroll);
    for (auto [t, vx] : {std::pair{0u, 0}, {1u, 1}, {20u, 20}}) {
      f.FrameAt(1000, t);
      EXPECT_EQ(Raw(f.back, 0, 0), Raw(canvas, vx, 0)) << t;
      EXPECT_EQ(Raw(f.back, 5, 2), Raw(canvas, vx + 5, 2)) << t;  // transparent: background
      EXPECT_EQ(Raw(f.back, 6, 2), Raw(character, 1, 0)) << t;
      EXPECT_EQ(Raw(f.back, 8, 4), Raw(character, 3, 2)) << t;
      EXPECT_EQ(Raw(f.back, 9, 4), Raw(canvas, vx + 9, 4)) << t;
    }
    f.Send(WM_LBUTTONUP);
    f.FrameAt(1000, 21);
    EXPECT_FALSE(f.Listed(scroll));
    for (CDirectDrawSurface* s : {&f.back, &kept}) {
      EXPECT_EQ(Raw(*s, 0, 0), Raw(canvas, 40, 0));
      EXPECT_EQ(Raw(*s, 7, 3), Raw(character, 2, 1)) << format;
    }
    CTransScroll2 still(f.env);
    EXPECT_EQ(still.Start(40, 3, 3, 3, 3, &f.back, &canvas, 1, 0, 0, &character, &kept), 0);
    EXPECT_FALSE(f.Listed(still));
  }
}

}  // namespace
