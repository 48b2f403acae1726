// The cross-fades: plain, to white, and through noise, at fixed virtual times.
#include <gtest/gtest.h>

#include "effects/trans_cross.h"
#include "effects/trans_noise_c.h"
#include "engine/pixel/color_ops.h"
#include "transition_fixture.h"

namespace {

using transtest::TransitionFixture;

// The old picture (0) and the new one (255) mixed at the level the time gives, in a 24/32-bit
// and a 16-bit format; steps 0 shows the old picture.
TEST(TransCross, LevelsAtVirtualTimesInEachFormat) {
  struct Case {
    u32 duration, elapsed;
    u32 level;  // 256: the old picture copied
  } cases[] = {{1000, 0, 256},   {1000, 2, 256}, {1000, 3, 1},   {1000, 384, 128},
               {1000, 764, 254}, {100, 1, 2},    {100, 64, 128}, {100, 127, 254}};
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    for (const Case& c : cases) {
      TransitionFixture f(16, 8, nullptr, format);
      CTransCross cross(f.env);
      cross.Start(c.duration, &f.back, &f.old, &f.next, 1, nullptr);
      f.FrameAt(1000, c.elapsed);
      const u8* p = f.back.Lock() + 5 * f.back.GetPitch() + 9 * (format == 565 ? 2 : 4);
      const u32 blue = p[0] & (format == 565 ? 0x1F : 0xFF);
      f.back.Unlock();
      // 32-bit: Inv[0][L] + Mul[255][L] = L; 565: (0 × (256 − L) + 31 × L) >> 8.
      const u32 want = c.level == 256 ? 0 : (format == 565 ? (31 * c.level) >> 8 : c.level);
      EXPECT_EQ(blue, want) << format << " " << c.duration << " " << c.elapsed;
      EXPECT_TRUE(f.Listed(cross));
    }
  }
}

TEST(TransCross, RectangleFadesOnlyItsPartAndTheEndCopiesIt) {
  TransitionFixture f(16, 8);
  CTransCross cross(f.env);
  const TransRect rect{4, 2, 6, 3};
  cross.Start(1000, &f.back, &f.old, &f.next, 1, &rect);
  f.FrameAt(1000, 5);
  f.Fill(f.back, 77);
  f.FrameAt(1000, 300);
  EXPECT_EQ(f.At(f.back, 4, 2), 100u);
  EXPECT_EQ(f.At(f.back, 9, 4), 100u);
  EXPECT_EQ(f.At(f.back, 3, 2), 77u);
  EXPECT_EQ(f.At(f.back, 10, 4), 77u);
  EXPECT_EQ(f.At(f.back, 4, 5), 77u);
  f.Send(WM_KEYUP, VK_RETURN);
  f.FrameAt(1000, 301);
  EXPECT_EQ(f.At(f.back, 9, 4), 255u);
  EXPECT_EQ(f.At(f.back, 10, 4), 77u);
}

TEST(TransCross2, BrightensTheNewPictureAndEndsWhite) {
  struct Case {
    u32 elapsed, want;
  } cases[] = {{0, 100}, {3, 101}, {300, 200}, {464, 254}, {465, 255}};
  for (const Case& c : cases) {
    TransitionFixture f(16, 8);
    f.Fill(f.next, 100);
    CTransCross2 cross2(f.env);
    cross2.Start(1000, &f.back, &f.next, 1, nullptr);
    f.Wait(cross2);
    f.back.ClearDirty();
    f.FrameAt(1000, c.elapsed);
    EXPECT_EQ(f.At(f.back, 3, 3), c.want) << c.elapsed;
    EXPECT_TRUE(f.back.IsDirty());
  }
  // Completed at level 255 (765 ms) and skipped: white both times, the waiter woken.
  for (bool skip : {false, true}) {
    TransitionFixture f(16, 8);
    CTransCross2 cross2(f.env);
    cross2.Start(1000, &f.back, &f.old, 1, nullptr);
    f.Wait(cross2);
    f.FrameAt(1000, 30);
    if (skip) {
      f.Send(WM_RBUTTONUP);
      EXPECT_EQ(f.At(f.back, 0, 0), 255u);  // drawn at once
    }
    f.FrameAt(1000, skip ? 31 : 765);
    EXPECT_EQ(f.At(f.back, 0, 0), 255u) << skip;
    EXPECT_FALSE(f.Listed(cross2)) << skip;
    EXPECT_EQ(f.waiter.IsWoken(), 1) << skip;
  }
}

// The first noise byte the next Noise call draws (grey pixels in pairs).
u8 NextNoiseByte() {
  u32 state = colorops::g_NoiseState;
  return colorops::NextNoise(state);
}

TEST(TransNoiseC, TwoHalvesThroughFreshNoise) {
  TransitionFixture f(16, 8);
  CTransNoiseC noise(f.env);
  noise.Start(1000, &f.back, &f.old, &f.next, 1, nullptr);
  f.Wait(noise);
  // Half duration 500: 1 ms and 1 level a step. Old (0) toward noise v: Mul[v][L].
  u8 v = NextNoiseByte();
  f.FrameAt(1000, 100);
  EXPECT_EQ(f.At(f.back, 0, 0), BlendMul(v, 100));
  v = NextNoiseByte();
  f.FrameAt(1000, 200);
  EXPECT_EQ(f.At(f.back, 0, 0), BlendMul(v, 200));
  f.FrameAt(1000, 255);  // level 255 of the first half: the second half starts now
  EXPECT_TRUE(f.Listed(noise));
  f.FrameAt(1000, 255);
  EXPECT_EQ(f.At(f.back, 0, 0), 0u);  // its steps 0 shows the old picture again
  // Noise v toward the new picture (255): Inv[v][L] + Mul[255][L].
  v = NextNoiseByte();
  f.FrameAt(1255, 100);
  EXPECT_EQ(f.At(f.back, 0, 0), BlendInv(v, 100) + 100u);
  f.FrameAt(1255, 254);
  EXPECT_TRUE(f.Listed(noise));
  f.FrameAt(1255, 255);
  EXPECT_FALSE(f.Listed(noise));
  EXPECT_EQ(f.At(f.back, 5, 5), 255u);
  EXPECT_EQ(f.waiter.IsWoken(), 1);
}

TEST(TransNoiseC, ShortDurationsEndEachHalfOnItsFirstFrameAfterOneMillisecond) {
  for (u32 duration : {0u, 1u, 2u, 3u}) {
    TransitionFixture f(16, 8);
    CTransNoiseC noise(f.env);
    noise.Start(duration, &f.back, &f.old, &f.next, 1, nullptr);
    f.FrameAt(1000, 0);
    f.FrameAt(1000, 1);  // first half done
    f.FrameAt(1000, 1);
    EXPECT_TRUE(f.Listed(noise)) << duration;
    f.FrameAt(1000, 2);
    EXPECT_FALSE(f.Listed(noise)) << duration;
  }
}

TEST(TransNoiseC, SkippedEndsOnTheNewPicture) {
  TransitionFixture f(16, 8);
  CTransNoiseC noise(f.env);
  noise.Start(1000, &f.back, &f.old, &f.next, 1, nullptr);
  f.FrameAt(1000, 100);
  f.Send(WM_LBUTTONUP);
  f.FrameAt(1000, 101);
  EXPECT_FALSE(f.Listed(noise));
  EXPECT_EQ(f.At(f.back, 7, 3), 255u);
  EXPECT_EQ(f.busy.Get(), 0u);
}

}  // namespace
