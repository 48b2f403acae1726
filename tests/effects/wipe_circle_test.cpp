// The strip wipe and blind, and the circle opened through the maths tables' rings and sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/trans_circle.h"
#include "effects/trans_waip.h"
#include "engine/math_tables.h"
#include "transition_fixture.h"

namespace {

using transtest::TransitionFixture;

constexpr i32 kW = 64, kH = 32;

// Strip i after front f: how many of its 16 lines have turned (the wipe), or -1 while the front
// has not reached it; its stage k is f − i, at most 15.
i32 Stage(i32 f, i32 i) { return f < i ? -1 : std::min(15, f - i); }

// Frames at 1 ms a step over a 64 × 32 screen: 20 steps along x, 18 along y; each strip shows
// its stage, in 8888 and 565.
TEST(TransWaip, StripsFollowTheFrontInEveryFormat) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    for (i32 axis : {0, 1}) {
      for (i32 mode : {1, 0}) {
        SCOPED_TRACE(testing::Message() << format << " axis " << axis << " mode " << mode);
        TransitionFixture f(kW, kH, nullptr, format);
        CTransWaip waip(f.env);
        const i32 size = axis == 0 ? kW : kH;
        const i32 total = (size + 256) / 16;
        waip.Start(total, axis, mode, &f.back, &f.old, &f.next, 1);
        f.Wait(waip);
        EXPECT_EQ(waip.GetTotalSteps(), total);
        f.FrameAt(1000, 0);
        EXPECT_EQ(f.At(f.back, kW - 1, kH - 1), 0u);
        for (i32 front : {1, 2, 5, 17}) {
          f.FrameAt(1000, front);
          for (i32 pos = 0; pos < size; ++pos) {
            const i32 stage = Stage(front, pos / 16), line = pos % 16;
            const u32 want = mode == 1 ? (line <= stage ? f.Mixed(255) : 0u)
                                       : (stage < 0 ? 0u : f.Mixed(15 + 16 * stage));
            const u32 got = axis == 0 ? f.At(f.back, pos, kH - 1) : f.At(f.back, kW - 1, pos);
            ASSERT_EQ(got, want) << "front " << front << " pixel " << pos;
          }
        }
        EXPECT_TRUE(f.Listed(waip));
        f.FrameAt(1000, total);
        EXPECT_FALSE(f.Listed(waip));
        EXPECT_EQ(f.At(f.back, 0, 0), f.Mixed(255));
        EXPECT_EQ(f.waiter.IsWoken(), 1);
      }
    }
  }
}

// A frame that jumps several positions leaves every strip as frames at each position would:
// strips the front passed by more than 15 complete, not left old, the others at their stage.
TEST(TransWaip, AJumpEndsAsEveryPositionWould) {
  for (i32 axis : {0, 1}) {
    for (i32 mode : {1, 0}) {
      for (u32 jumpTo : {60u, 120u, 190u}) {
        SCOPED_TRACE(testing::Message() << "axis " << axis << " mode " << mode << " " << jumpTo);
        // The screen after frames at the times given, 10 ms a step.
        auto after = [&](std::vector<u32> times) {
          TransitionFixture f(kW, kH);
          CTransWaip waip(f.env);
          waip.Start(20 * 10, axis, mode, &f.back, &f.old, &f.next, 1);
          for (u32 ms : times) f.FrameAt(1000, ms);
          std::vector<u32> pixels;
          for (i32 y = 0; y < kH; ++y) {
            for (i32 x = 0; x < kW; ++x) pixels.push_back(transtest::Raw(f.back, x, y));
          }
          return pixels;
        };
        std::vector<u32> steps;
        for (u32 ms = 10; ms <= jumpTo; ms += 10) steps.push_back(ms);
        EXPECT_EQ(after({10, jumpTo}), after(steps));
      }
    }
  }
}

// A skip ends on the new picture; a duration of 0 is 1 ms.
TEST(TransWaip, SkipAndZeroDuration) {
  TransitionFixture f(kW, kH);
  CTransWaip waip(f.env);
  waip.Start(0, 1, 0, &f.back, &f.old, &f.next, 1);
  f.Wait(waip);
  f.FrameAt(1000, 0);
  f.FrameAt(1000, 1);  // 1 ms a step, 18 steps a step
  EXPECT_FALSE(f.Listed(waip));
  waip.Start(10000, 0, 1, &f.back, &f.old, &f.next, 1);
  f.Wait(waip);
  f.FrameAt(1000, 2000);
  f.Send(WM_RBUTTONUP);
  f.FrameAt(1000, 2001);
  EXPECT_FALSE(f.Listed(waip));
  EXPECT_EQ(f.At(f.back, kW - 1, 0), 255u);
}

class TransCircleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (g_MathTables.Width() != 800 || g_MathTables.Height() != 600) g_MathTables.Build(800, 600);
  }
  // The mask byte of the block at (x, y) at progress p, written out from the tables.
  static u32 Expected(i32 variant, u32 p, i32 x, i32 y) {
    const std::size_t i = static_cast<std::size_t>(y / 4 * 4) * 800 + x / 4 * 4;
    i32 v;
    if (variant == 0) {
      v = g_MathTables.T5()[i] + static_cast<i32>(std::min<u32>(p, 1023));
    } else {
      i32 o = static_cast<i32>(p) - 512;
      if (o >= 1024) o = 1023;
      v = std::max(0, g_MathTables.T1()[i] + o);
      if (v < 1) v = 0;
    }
    if (v < 0 || v >= 1024) v = 1023;
    return v < 512 ? 0 : (v - 512) / 2;
  }
};

// The mask at several progress values, both variants, at blocks across the screen (the centre,
// corners, the last partial column); any variant but 1 opens from the centre.
TEST_F(TransCircleTest, MaskFromTheTablesPerBlock) {
  TransitionFixture f(800, 600);
  CTransCircle circle(f.env);
  for (i32 variant : {0, 1, 5, -1}) {
    circle.Start(1000, variant, &f.back, &f.old, &f.next, 1);
    const i32 v = variant == 1 ? 1 : 0;
    for (u32 p : {0u, 100u, 300u, 512u, 700u, 1000u, 1023u, 1400u, 1535u, 2000u}) {
      circle.BuildMask(p);
      for (auto [x, y] : {std::pair{400, 300},
                          {0, 0},
                          {799, 599},
                          {403, 302},
                          {123, 456},
                          {600, 100},
                          {200, 500}}) {
        ASSERT_EQ(circle.GetMask()[y * 800 + x], Expected(v, p, x, y))
            << variant << " p " << p << " at " << x << "," << y;
      }
    }
  }
}

// Inside ends after the duration, outside after one and a half; the last frame shows the new
// picture; frames between mix the two through the mask.
TEST_F(TransCircleTest, EndsOnTheNewPicture) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    for (auto [variant, ends] : {std::pair{0, 1000u}, {1, 1500u}}) {
      TransitionFixture f(800, 600, nullptr, format);
      CTransCircle circle(f.env);
      ASSERT_EQ(circle.Start(1000, variant, &f.back, &f.old, &f.next, 1), 1);
      f.Wait(circle);
      f.FrameAt(1000, 500);
      const u32 p = 500 * 1024 / 1000;
      EXPECT_EQ(f.At(f.back, 400, 300), f.Mixed(static_cast<u8>(Expected(variant, p, 400, 300))));
      f.FrameAt(1000, ends - 1);
      EXPECT_TRUE(f.Listed(circle)) << variant;
      f.FrameAt(1000, ends);
      EXPECT_FALSE(f.Listed(circle)) << variant;
      EXPECT_EQ(f.busy.Get(), 0u);
      for (auto [x, y] : {std::pair{0, 0}, {400, 300}, {799, 599}}) {
        EXPECT_EQ(f.At(f.back, x, y), f.Mixed(255)) << format << " " << variant;
      }
    }
  }
}

}  // namespace
