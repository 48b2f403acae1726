// The zooms, the turn, the mask zoom and the two blurs: the scale, angle or shift reached at
// fixed virtual times, drawn as the rotating blits draw it, and their ends.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/trans_alpha_c.h"
#include "effects/trans_blur.h"
#include "effects/trans_blur2.h"
#include "effects/trans_rotate.h"
#include "effects/trans_zoom.h"
#include "engine/math_tables.h"
#include "transition_fixture.h"

namespace {

using transtest::PictureArchive;
using transtest::TransitionFixture;

constexpr i32 kW = 16, kH = 8;

// Every byte of the picture its own value, so a misplaced or misscaled pixel shows.
void Bytes(CDirectDrawSurface& s, int seed) {
  u8* bits = s.Lock();
  for (i32 i = 0; i < s.GetPitch() * s.GetHeight(); ++i) bits[i] = static_cast<u8>(i * 7 + seed);
  s.Unlock();
}

bool Same(CDirectDrawSurface& a, CDirectDrawSurface& b) {
  const bool same =
      std::memcmp(a.Lock(), b.Lock(), static_cast<std::size_t>(a.GetPitch()) * a.GetHeight()) == 0;
  a.Unlock();
  b.Unlock();
  return same;
}

struct Stage : TransitionFixture {
  explicit Stage(u32 format, CArcFile* pict = nullptr) : TransitionFixture(kW, kH, pict, format) {
    // The rotating blits turn by the sine tables; without them they draw nothing at all.
    if (!g_MathTables.Sine16()) g_MathTables.Build(kW, kH);
    Bytes(next, 1);
    Bytes(old, 2);
    ref.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    CopyWhole(ref, back);
  }
  static void CopyWhole(CDirectDrawSurface& to, CDirectDrawSurface& from) {
    to.Blt(0, 0, kW, kH, &from, 0, 0, 0);
  }
  // The reference work picture: `picture` turned and zoomed about its centre over what it held.
  void Turned(CDirectDrawSurface& picture, u32 angle, float scale) {
    ref.RotZoomBlt(0, 0, kW / 2, kH / 2, &picture, angle, scale);
  }
  CDirectDrawSurface ref;
};

// 1024.0 to 512.0 over 512 ms: 1 ms and 1 unit a step; nothing drawn at steps 0; the last
// frame at exactly 512.0; a skip draws the last scale from the message at once.
TEST(TransZoom, ScaleAtVirtualTimesAndTheSkip) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    Stage f(format);
    CTransZoom zoom(f.env);
    ASSERT_EQ(zoom.Start(512, 1024.0f, 512.0f, &f.back, &f.next, 1), 1);
    f.Wait(zoom);
    f.FrameAt(1000, 0);
    EXPECT_TRUE(Same(f.back, f.ref));  // the screen as it was
    for (u32 t : {1u, 100u, 300u}) {
      f.FrameAt(1000, t);
      f.Turned(f.next, 0, 1024.0f - t);
      EXPECT_TRUE(Same(f.back, f.ref)) << format << " t " << t;
    }
    f.FrameAt(1000, 512);
    f.Turned(f.next, 0, 512.0f);
    EXPECT_TRUE(Same(f.back, f.ref));
    EXPECT_FALSE(f.Listed(zoom));

    zoom.Start(1000, 256.0f, 2048.0f, &f.back, &f.next, 1);
    f.Wait(zoom);
    f.Send(WM_LBUTTONUP);
    f.Turned(f.next, 0, 2048.0f);
    EXPECT_TRUE(Same(f.back, f.ref));  // before the next frame
    f.FrameAt(1000, 513);
    EXPECT_FALSE(f.Listed(zoom));
  }
}

// The turning zoom: the angle is the scale's whole part; the value `to` ends without drawing,
// and the end draws the last scale upright, skipped or not.
TEST(TransZoomR, AngleFollowsTheScaleAndTheEndIsUpright) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    Stage f(format);
    CTransZoomR zoom(f.env);
    zoom.Start(512, 512.0f, 1024.0f, &f.back, &f.next, 1);
    f.Wait(zoom);
    f.FrameAt(1000, 0);
    EXPECT_TRUE(Same(f.back, f.next));
    f.FrameAt(1000, 100);
    f.Turned(f.next, 612, 612.0f);
    EXPECT_TRUE(Same(f.back, f.ref)) << format;
    f.FrameAt(1000, 512);
    f.Turned(f.next, 0, 1024.0f);
    EXPECT_TRUE(Same(f.back, f.ref)) << format;
    EXPECT_FALSE(f.Listed(zoom));
  }
}

// One turn in 1024 ms, 1 angle a millisecond; turning back draws 1024 − a; the end shows the
// source upright.
TEST(TransRotate, AnglesEachWayAndTheUprightEnd) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    for (i32 back : {0, 1}) {
      Stage f(format);
      CTransRotate rotate(f.env);
      rotate.Start(1024, back ? 7 : 0, &f.back, &f.next, 1);
      f.Wait(rotate);
      f.FrameAt(1000, 0);
      EXPECT_TRUE(Same(f.back, f.next));
      for (u32 a : {1u, 256u, 700u, 1022u}) {
        f.FrameAt(1000, a);
        f.Turned(f.next, back ? 1024 - a : a, 1024.0f);
        EXPECT_TRUE(Same(f.back, f.ref)) << format << " back " << back << " a " << a;
      }
      f.FrameAt(1000, 1023);
      EXPECT_FALSE(f.Listed(rotate));
      EXPECT_TRUE(Same(f.back, f.next));
    }
  }
}

PictureArchive MaskArchive() {
  return PictureArchive({{"disc.bmp", tools::WriteBmp24(tools::GreyPicture(
                                          8, 4, [](int x, int) { return x * 30; }))}});
}

// Shrinking from 2048.0 to 0.0: the new picture outside the mask, the old inside it; the mask
// is the picture zoomed about the screen's centre over zeros; the end shows the new picture.
// A refused start keeps no mask picture.
TEST(TransAlphaC, MaskZoomAndTheEnd) {
  PictureArchive arc = MaskArchive();
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    Stage f(format, arc.Get());
    CTransAlphaC alpha(f.env);
    ASSERT_EQ(alpha.Start(1024, "disc.bmp", 2048.0f, 0.0f, &f.back, &f.old, &f.next, 0, 1), 1);
    f.Wait(alpha);
    f.FrameAt(1000, 0);
    EXPECT_TRUE(Same(f.back, f.next));  // the outer picture
    f.FrameAt(1000, 512);               // 2 units a millisecond: 1024.0
    CPlane8 mask, picture;
    mask.Create(kW, kH);
    picture.LoadFromFile("disc.bmp", arc.Get());
    mask.RotateBlt(kW / 2 - 4, kH / 2 - 2, 4, 2, &picture, 0, 1024.0f);
    EXPECT_EQ(std::memcmp(alpha.GetMask().GetPixels(), mask.GetPixels(), kW * kH), 0);
    f.ref.MaskBlend(&f.next, &f.old, mask.GetPixels());
    EXPECT_TRUE(Same(f.back, f.ref)) << format;
    f.FrameAt(1000, 1024);
    EXPECT_FALSE(f.Listed(alpha));
    EXPECT_TRUE(Same(f.back, f.next));
    EXPECT_EQ(alpha.GetMaskPicture().GetPixels(), nullptr);

    EXPECT_EQ(alpha.Start(500, "disc.bmp", 300.0f, 300.0f, &f.back, &f.old, &f.next, 1, 1), 0);
    EXPECT_EQ(alpha.GetMaskPicture().GetPixels(), nullptr);
    EXPECT_FALSE(f.Listed(alpha));
  }
}

// Whether `shown` holds `picture` (both 8888) turned a half turn round the centre at its own
// size: pixel (x, y) from (kW − x, kH − y), colour bytes compared; the first column and row map
// outside the picture and are left out.
bool HalfTurned(CDirectDrawSurface& shown, CDirectDrawSurface& picture) {
  const u8* a = shown.Lock();
  const u8* b = picture.Lock();
  bool same = true;
  for (i32 y = 1; y < kH; ++y) {
    for (i32 x = 1; x < kW; ++x) {
      const u8* p = a + y * shown.GetPitch() + x * 4;
      const u8* q = b + (kH - y) * picture.GetPitch() + (kW - x) * 4;
      same = same && std::memcmp(p, q, 3) == 0;
    }
  }
  shown.Unlock();
  picture.Unlock();
  return same;
}

// Negative scales run as any other range, and draw the picture a half turn round: 100 ms in on a
// range of 1 unit a millisecond from −924.0, each frame draws it at −1024.0, its own size. The
// expected pictures are placed by hand, not drawn by the rotating blits.
TEST(ScaleRanges, NegativeScalesDrawAHalfTurn) {
  PictureArchive arc = MaskArchive();
  {
    Stage f(plat::kFormat8888);
    CTransZoom zoom(f.env);
    ASSERT_EQ(zoom.Start(1024, -924.0f, -1948.0f, &f.back, &f.next, 1), 1);
    f.FrameAt(1000, 100);
    EXPECT_TRUE(HalfTurned(f.back, f.next)) << "Zoom";
  }
  {
    // At −256.0 the turning zoom's angle, the whole part wrapped, is 768, a quarter turn, and
    // the scale turns the picture half round again. At a quarter of its size only columns 8 and
    // 9 of rows 2 to 5 map inside it: every fourth pixel of its rows 4 and 0.
    Stage f(plat::kFormat8888);
    CTransZoomR zoom(f.env);
    ASSERT_EQ(zoom.Start(1024, -156.0f, -1180.0f, &f.back, &f.next, 1), 1);
    f.FrameAt(1000, 100);
    for (i32 y = 2; y <= 5; ++y) {
      f.ref.Blt(8, y, 1, 1, &f.next, 8 + 4 * (y - 4), 4, 0);
      f.ref.Blt(9, y, 1, 1, &f.next, 8 + 4 * (y - 4), 0, 0);
    }
    EXPECT_TRUE(Same(f.back, f.ref)) << "ZoomR";
  }
  {
    Stage f(plat::kFormat8888, arc.Get());
    CTransAlphaC alpha(f.env);
    ASSERT_EQ(alpha.Start(1024, "disc.bmp", -924.0f, -1948.0f, &f.back, &f.old, &f.next, 0, 1), 1);
    f.FrameAt(1000, 100);
    // The 8 × 4 picture, x × 30 from the left, turned round the screen's centre: 210 at the
    // left of rows 3 to 6 down to 0 at column 12, zeros round it.
    u8 mask[kH][kW] = {};
    for (i32 y = 3; y <= 6; ++y) {
      for (i32 x = 5; x <= 12; ++x) mask[y][x] = static_cast<u8>(30 * (12 - x));
    }
    EXPECT_EQ(std::memcmp(alpha.GetMask().GetPixels(), mask, kW * kH), 0) << "AlphaC";
  }
  {
    Stage f(plat::kFormat8888, arc.Get());
    CTransBlur blur(f.env);
    ASSERT_EQ(blur.Start(1024, -924.0f, -1948.0f, &f.back, &f.next, 255, 0, 1), 1);
    f.FrameAt(1000, 100);
    EXPECT_TRUE(HalfTurned(f.back, f.next)) << "Blur";
  }
}

// The zoom blur: level 255 shows each zoomed frame alone, level 0 keeps the source, and between
// them every frame mixes the accumulated picture with the new zoomed one.
TEST(TransBlur, AccumulatesZoomedFrames) {
  for (i32 level : {255, 0, 128}) {
    Stage f(plat::kFormat8888);
    CTransBlur blur(f.env);
    ASSERT_EQ(blur.Start(1024, 1024.0f, 2048.0f, &f.back, &f.next, level, 0, 1), 1);
    CDIB source, zoomed, acc, mixed;
    for (CDIB* d : {&source, &zoomed, &acc, &mixed}) d->CreateBlank(kW, kH, 1, 24);
    source.CopyFromSurface(&f.next);
    acc.CopyFromSurface(&f.next);
    for (u32 t : {100u, 250u, 600u}) {
      f.FrameAt(1000, t);
      zoomed.RotZoomBlt(0, 0, kW / 2, kH / 2, &source, 0, 1024.0f + t);
      i32 out[4];
      mixed.BlendBlt(out, &acc, 0, 0, kW, kH, &zoomed, 0, 0, static_cast<u8>(level));
      acc.Blt(0, 0, kW, kH, &mixed, 0, 0, 0);
      f.ref.CopyFromDIB(&acc);
      EXPECT_TRUE(Same(f.back, f.ref)) << level << " t " << t;
    }
    f.FrameAt(1000, 1024);
    EXPECT_FALSE(f.Listed(blur));
    EXPECT_TRUE(Same(f.back, f.ref));  // the last mixed frame stays
  }
}

// The motion blur along y over 600 ms on the full screen: ten times the duration over 600
// pixels, 10 ms a pixel of shift, the largest shift 60 reached (and the end) after 600 ms; a
// duration near the top of the range does not wrap to a short one.
TEST(TransBlur2, ShiftTimingAndTheEnd) {
  TransitionFixture f(800, 600);
  CTransBlur2 blur(f.env);
  blur.Start(600, &f.back, &f.next, 1, 100, 1);
  EXPECT_EQ(blur.GetLargestShift(), 60u);
  f.Wait(blur);
  f.FrameAt(1000, 9);
  EXPECT_EQ(f.At(f.back, 0, 0), 255u);  // steps 0: the source
  f.Fill(f.next, 0);                    // the bitmaps hold the source as it was
  f.FrameAt(1000, 590);
  EXPECT_TRUE(f.Listed(blur));
  EXPECT_EQ(f.At(f.back, 400, 300), 255u);  // a plain picture smears into itself
  f.FrameAt(1000, 600);
  EXPECT_FALSE(f.Listed(blur));
  EXPECT_EQ(f.waiter.IsWoken(), 1);

  blur.Start(429496730, &f.back, &f.next, 0, 100, 1);  // ten times: 2^32 + 4
  f.FrameAt(1000, 3600000);  // an hour in: still at the start of the smear
  EXPECT_TRUE(f.Listed(blur));
}

}  // namespace
