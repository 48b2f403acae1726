// The distorting transitions: the raster's line shifts and phases, the water's ripples, the
// whirl's turned blocks and the shake's steps, pixel for pixel against the tables' arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effects/trans_raster.h"
#include "effects/trans_shake.h"
#include "effects/trans_water.h"
#include "effects/trans_whirl.h"
#include "engine/pixel/blit_kernels.h"
#include "transition_fixture.h"

namespace {

using transtest::Raw;
using transtest::TransitionFixture;

constexpr i32 kW = 32, kH = 16;

// Every pixel its own value, so a pixel read from the wrong place shows.
void Numbered(CDirectDrawSurface& s) {
  const int bpp = plat::BytesPerPixel(s.GetPixelFormat());
  u8* bits = s.Lock();
  for (i32 y = 0; y < s.GetHeight(); ++y) {
    for (i32 x = 0; x < s.GetWidth(); ++x) {
      const u32 v = static_cast<u32>(y * 64 + x + 1);
      std::memcpy(bits + y * s.GetPitch() + x * bpp, &v, bpp);
    }
  }
  s.Unlock();
}

struct Stage : TransitionFixture {
  explicit Stage(u32 format, i32 w = kW, i32 h = kH) : TransitionFixture(w, h, nullptr, format) {
    Numbered(old);
  }
};

TEST(TransRaster, ShiftTable) {
  Stage f(plat::kFormat8888);
  CTransRaster raster(f.env);
  for (i32 i : {0, 1, 64, 100, 192, 255}) {
    EXPECT_EQ(raster.Shift(0, i), 0);
    const double v = std::sin(static_cast<double>(static_cast<float>(i) * 0.0245436728f));
    EXPECT_EQ(raster.Shift(255, i), static_cast<i16>(v * 255)) << i;
    EXPECT_EQ(raster.Shift(77, i), static_cast<i16>(v * 77)) << i;
  }
  EXPECT_EQ(raster.Shift(255, 64), 254);
  EXPECT_EQ(raster.Shift(255, 192), -254);
}

// 900 ms: phases of 300 ms, 1 ms and 1 level a step. Each line of a frame in the growing phase
// is the old picture's line turned right by shift[L][(steps + y) & 255] with wrap-around; the
// phases run grow, cross-fade, calm, each restarting the clock, and the end shows the new one.
TEST(TransRaster, LinesTurnByTheWaveThroughThreePhases) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    Stage f(format, 300, 4);
    CTransRaster raster(f.env);
    raster.Start(900, &f.back, &f.old, &f.next, 2, 1);
    f.Wait(raster);
    f.FrameAt(1000, 0);
    for (i32 x : {0, 150, 299}) EXPECT_EQ(Raw(f.back, x, 3), Raw(f.old, x, 3));
    for (u32 t : {1u, 40u, 100u}) {
      f.FrameAt(1000, t);
      for (i32 y = 0; y < 4; ++y) {
        const i32 k =
            ((raster.Shift(static_cast<i32>(t), static_cast<i32>((t + y) & 255)) % 300) + 300) %
            300;
        for (i32 x : {0, 1, 37, 150, 298, 299}) {
          ASSERT_EQ(Raw(f.back, x, y), Raw(f.old, ((x - k) % 300 + 300) % 300, y))
              << format << " t " << t << " y " << y << " x " << x;
        }
      }
    }
    f.FrameAt(1000, 255);  // phase 0 done: the cross-fade phase starts its clock here
    f.FrameAt(1255, 255);  // and ends
    EXPECT_TRUE(f.Listed(raster));
    f.FrameAt(1510, 254);
    EXPECT_TRUE(f.Listed(raster));
    f.FrameAt(1510, 255);
    EXPECT_FALSE(f.Listed(raster));
    EXPECT_EQ(f.At(f.back, 0, 0), f.Mixed(255));
  }
}

TEST(TransWater, Tables) {
  Stage f(plat::kFormat8888);
  CTransWater water(f.env);
  EXPECT_EQ(water.Sine(0), 127);
  EXPECT_EQ(water.Sine(256), 254);
  EXPECT_EQ(water.Sine(768), 0);
  EXPECT_EQ(water.Offset(0, 255), -128);
  EXPECT_EQ(water.Offset(255, 255), 127);
  EXPECT_EQ(water.Offset(128, 200), 0);
  EXPECT_EQ(water.Offset(0, 100), -50);  // 100 × −128 ÷ 255 toward zero
  EXPECT_EQ(water.Distance(kW / 2, kH / 2), 0);
  EXPECT_EQ(water.Distance(0, 0), static_cast<i32>(std::sqrt(16 * 16 + 8 * 8) * 0.5) * 32);
}

// Every 2 × 2 block of the target from the source, moved along x by the offset of its ring's
// sine at the strength, and held inside 0 … W − 2.
void ExpectRipple(CTransWater& water, CDirectDrawSurface& back, CDirectDrawSurface& source,
                  i32 strength, i32 q) {
  for (i32 y = 0; y < kH; y += 2) {
    for (i32 x = 0; x < kW; x += 2) {
      const i32 s = water.Sine(water.Distance(x, y) + q);
      const i32 sx = std::clamp(x + water.Offset(s, strength), 0, kW - 2);
      for (auto [bx, by] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        ASSERT_EQ(Raw(back, x + bx, y + by), Raw(source, sx + bx, y + by)) << x << "," << y;
      }
    }
  }
}

// The effect at fixed times (the ripple phase falls by 1 every 10 ms); strength 0 shows the
// source unchanged; strengths beyond 0 to 255 act as the nearer end instead of reading past
// the offsets.
TEST(TransWater, EffectRipplesAndStrengthsOutsideTheTable) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    for (auto [given, used] : {std::pair{200, 200}, {0, 0}, {300, 255}, {-7, 0}, {255, 255}}) {
      Stage f(format);
      CTransWater water(f.env);
      water.StartEffect(500, given, &f.back, &f.old, 1);
      f.Wait(water);
      for (u32 t : {0u, 35u, 499u}) {
        f.FrameAt(1000, t);
        ExpectRipple(water, f.back, f.old, used, static_cast<i32>(t * -0.1));
      }
      f.FrameAt(1000, 500);
      EXPECT_TRUE(f.Listed(water));
      f.FrameAt(1000, 501);
      EXPECT_FALSE(f.Listed(water)) << given;
    }
  }
}

// The transition over 256 ms: the pictures cross-fade at L and the strength rises to 254 at L
// 127 and 128 and falls to 0; a skip shows the new picture.
TEST(TransWater, TransitionStrengthAndTheSkip) {
  Stage f(plat::kFormat8888);
  f.Fill(f.old, 0);
  CTransWater water(f.env);
  water.StartTransition(256, &f.back, &f.old, &f.next, 3, 1);
  f.Wait(water);
  f.FrameAt(1000, 0);
  EXPECT_EQ(f.At(f.back, 0, 0), 77u);  // nothing drawn at steps 0
  f.FrameAt(1000, 127);
  EXPECT_EQ(f.At(f.back, 5, 5), f.Mixed(127));  // a plain picture ripples into itself
  f.FrameAt(1000, 255);
  EXPECT_FALSE(f.Listed(water));
  EXPECT_EQ(f.At(f.back, 5, 5), 255u);

  water.StartTransition(1000, &f.back, &f.old, &f.next, 3, 1);
  f.Wait(water);
  f.FrameAt(2000, 100);
  f.Send(WM_LBUTTONUP);
  f.FrameAt(2000, 101);
  EXPECT_FALSE(f.Listed(water));
  EXPECT_EQ(f.At(f.back, 5, 5), 255u);
}

// The swirl of the old picture at a progress, block by block from the turned and wrapped
// position (rows of the three-byte kernel wrap one later), by the scalar and the vector path,
// at an odd size whose rows end in a part of a vector; a progress far past the end turns as
// its low bits say.
TEST(TransWhirl, BlocksFromTheTurnedPosition) {
  const int top = blit::SetVectorLevel(2);
  for (u32 format : {plat::kFormat8888, plat::kFormat565, plat::kFormat888}) {
    for (auto [w, h] : {std::pair{kW, kH}, std::pair{37, 21}}) {
      for (int level : {0, 2}) {
        if (blit::SetVectorLevel(level) != level) continue;
        Stage f(format, w, h);
        CTransWhirl whirl(f.env);
        whirl.Start(1024, &f.back, &f.old, &f.next, 1);
        CDirectDrawSurface& work = const_cast<CDirectDrawSurface&>(whirl.GetWork());
        const i32 lastRow = plat::BytesPerPixel(format) == 3 ? h - 1 : h - 2;
        for (u32 p : {0u, 300u, 1023u, 3'000'000'007u}) {
          whirl.Swirl(p);
          for (i32 y = 0; y + 1 < h; y += 2) {
            for (i32 x = 0; x + 1 < w; x += 2) {
              const i32 cx = x - w / 2, cy = y - h / 2;
              const i32 dist = static_cast<i32>(std::sqrt(cx * cx + cy * cy));
              const i32 a = static_cast<i32>(i64{dist} * p / 256) & 1023;
              const i32 S = static_cast<i32>(std::sin(a * M_PI / 512) * 1024);
              const i32 C = static_cast<i32>(std::cos(a * M_PI / 512) * 1024);
              i32 sx = cx * C / 1024 + cy * S / 1024 + w / 2;
              i32 sy = cy * C / 1024 - cx * S / 1024 + h / 2;
              if (sx < 1) sx += w - 2;
              if (sx >= w - 2) sx -= w - 2;
              if (sy < 1) sy += h - 2;
              if (sy >= lastRow) sy -= h - 2;
              for (i32 j : {0, 1}) {
                ASSERT_EQ(Raw(work, x, y + j), Raw(f.old, sx, sy + j))
                    << format << " " << w << " level " << level << " p " << p << " at " << x << ","
                    << y;
                ASSERT_EQ(Raw(work, x + 1, y + j), Raw(f.old, sx + 1, sy + j));
              }
            }
          }
        }
      }
    }
  }
  blit::SetVectorLevel(top);
}

// The level p ÷ 4 mixes in the new picture; 255 ends on it, and so does a skip.
TEST(TransWhirl, EndsOnTheNewPicture) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    Stage f(format);
    CTransWhirl whirl(f.env);
    whirl.Start(1024, &f.back, &f.old, &f.next, 1);
    f.Wait(whirl);
    f.FrameAt(1000, 1019);  // p 1019: level 254
    EXPECT_TRUE(f.Listed(whirl));
    f.FrameAt(1000, 1020);
    EXPECT_FALSE(f.Listed(whirl));
    EXPECT_EQ(Raw(f.back, 3, 3), Raw(f.next, 3, 3));

    whirl.Start(1024, &f.back, &f.old, &f.next, 1);
    f.Fill(f.back, 77);
    f.Wait(whirl);
    f.FrameAt(2000, 500);
    f.Send(WM_KEYUP, VK_RETURN);
    f.FrameAt(2000, 501);
    EXPECT_FALSE(f.Listed(whirl));
    EXPECT_EQ(Raw(f.back, 3, 3), Raw(f.next, 3, 3));
  }
}

// Along x with 2 repeats: 34 steps of 45 ms, the first frame already step 0 (20 pixels right, a
// black strip at the left), odd steps to the left; the end on step 16, unshifted.
TEST(TransShake, StepsAlongXAndTheEnd) {
  EXPECT_EQ(CTransShake::Amplitude(0), 20);
  EXPECT_EQ(CTransShake::Amplitude(7), 5);
  EXPECT_EQ(CTransShake::Amplitude(15), 1);
  EXPECT_EQ(CTransShake::Amplitude(16), 0);
  Stage f(plat::kFormat8888, 64, 8);
  CTransShake shake(f.env);
  shake.Start(0, 2, &f.back, &f.old, 1);
  f.Wait(shake);
  f.FrameAt(1000, 0);
  EXPECT_EQ(Raw(f.back, 19, 3), 0u);
  EXPECT_EQ(Raw(f.back, 20, 3), Raw(f.old, 0, 3));
  f.FrameAt(1000, 45);  // step 1: 20 to the left
  EXPECT_EQ(Raw(f.back, 0, 3), Raw(f.old, 20, 3));
  EXPECT_EQ(Raw(f.back, 44, 3), 0u);
  int frames = 2;
  for (u32 t = 90; f.Listed(shake) && frames < 100; t += 45, ++frames) f.FrameAt(1000, t);
  EXPECT_EQ(frames, 34);
  EXPECT_EQ(Raw(f.back, 0, 0), Raw(f.old, 0, 0));
  EXPECT_EQ(f.waiter.IsWoken(), 1);
  // A count halved to 0 in fast mode shakes once.
  shake.Start(1, 0, &f.back, &f.old, 1);
  frames = 0;
  for (u32 t = 5000; f.Listed(shake) && frames < 100; t += 45, ++frames) f.FrameAt(0, t);
  EXPECT_EQ(frames, 17);
}

// A step whose 45 ms span the clock's wrap lasts them like any other: step 1 (20 to the left)
// shows until 45 ms after it began, on either side of the wrap.
TEST(TransShake, AStepAcrossTheClocksWrapKeepsItsTime) {
  constexpr u32 kStart = 0xFFFFFFF0u;
  Stage f(plat::kFormat8888, 64, 8);
  f.clock.Set(kStart);
  CTransShake shake(f.env);
  shake.Start(0, 2, &f.back, &f.old, 1);
  f.Wait(shake);
  f.FrameAt(kStart, 0);
  for (u32 t : {10u, 20u, 44u, 45u}) {
    f.FrameAt(kStart, t);
    EXPECT_EQ(Raw(f.back, 0, 3), Raw(f.old, 20, 3)) << t;
  }
}

// Both ways: whatever the random sign, the black pixels are exactly the strips the moved picture
// leaves uncovered.
TEST(TransShake, BothWaysBlacksExactlyTheUncoveredStrips) {
  Stage f(plat::kFormat8888, 64, 80);
  CTransShake shake(f.env);
  shake.Start(2, 1, &f.back, &f.old, 1);
  for (u32 t = 0; t < 16 * 45; t += 45) {
    f.FrameAt(1000, t);
    i32 left = 0, right = 0, top = 0, bottom = 0;
    for (i32 x = 0; x < 64 && Raw(f.back, x, 40) == 0; ++x) ++left;
    for (i32 x = 63; x >= 0 && Raw(f.back, x, 40) == 0; --x) ++right;
    for (i32 y = 0; y < 80 && Raw(f.back, 32, y) == 0; ++y) ++top;
    for (i32 y = 79; y >= 0 && Raw(f.back, 32, y) == 0; --y) ++bottom;
    const i32 a = CTransShake::Amplitude(static_cast<i32>(t / 45));
    EXPECT_EQ(left + right, a) << t;
    EXPECT_EQ(top + bottom, a) << t;
    EXPECT_TRUE(left == 0 || right == 0);
    const i32 mx = left ? left : -right, my = top ? top : -bottom;
    EXPECT_EQ(Raw(f.back, 32, 40), Raw(f.old, 32 - mx, 40 - my)) << t;
  }
}

}  // namespace
