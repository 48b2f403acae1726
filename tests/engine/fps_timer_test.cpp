#include "engine/fps_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"

namespace {

struct Pacing {
  plat::VirtualClock clock{5000};
  plat::ScopedClock scoped{&clock};
  CFpsTimer timer;

  // One frame: `work` ms of drawing, then the wait; the clock when the frame ends.
  u32 Frame(u32 work) {
    clock.Advance(work);
    timer.Wait();
    return clock.Now();
  }
};

// Frame lengths straight from the fixed-point rule: 65536000 / fps per frame, carried in 16.16.
std::vector<u32> ExpectedLengths(u32 fps, int frames) {
  std::vector<u32> out;
  u64 total = 0;
  u64 before = 0;
  for (int i = 0; i < frames; ++i) {
    total += 65536000u / fps;
    out.push_back(static_cast<u32>((total >> 16) - (before >> 16)));
    before = total;
  }
  return out;
}

TEST(FpsTimer, ThirtyFramesFollowTheFixedPointSchedule) {
  Pacing p;
  p.timer.SetFps(30);
  const std::vector<u32> lengths = ExpectedLengths(30, 60);
  EXPECT_EQ((std::vector<u32>(lengths.begin(), lengths.begin() + 7)),
            (std::vector<u32>{33, 33, 33, 34, 33, 33, 34}));
  u32 boundary = 5000;
  for (u32 length : lengths) {
    boundary += length;
    // However long the frame's work, the frame ends on its boundary.
    EXPECT_EQ(p.Frame(length / 3), boundary);
  }
  // 60 frames fill two seconds but for the fraction the period drops (10/65536 ms a frame).
  EXPECT_EQ(boundary - 5000, 1999u);
}

TEST(FpsTimer, SixtyAfterConstructionAndZeroNeverWaits) {
  Pacing p;
  // The first wait starts the schedule; its fraction of a millisecond carries on.
  EXPECT_EQ(p.Frame(0), 5000u);
  const std::vector<u32> lengths = ExpectedLengths(60, 8);
  u32 boundary = 5000;
  for (std::size_t i = 1; i < lengths.size(); ++i) {
    boundary += lengths[i];
    EXPECT_EQ(p.Frame(0), boundary);
  }
  p.timer.SetFps(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Frame(0), boundary);
}

TEST(FpsTimer, LateFrameCatchesUpWithoutSleepingThenKeepsTheSchedule) {
  Pacing p;
  p.timer.SetFps(30);
  const std::vector<u32> lengths = ExpectedLengths(30, 10);
  // Frame 1 ends 100 ms after its boundary.
  const u32 late = p.Frame(lengths[0] + 100);
  EXPECT_EQ(late, 5000 + lengths[0] + 100);
  // The missed boundaries pass without any sleep: frames 2 to 4 take no time at all.
  u32 boundary = 5000 + lengths[0];
  int skipped = 0;
  std::size_t i = 1;
  for (; boundary + lengths[i] <= late; ++i, ++skipped) {
    boundary += lengths[i];
    EXPECT_EQ(p.Frame(0), late);
  }
  EXPECT_EQ(skipped, 3);
  // Then each frame ends on the boundary of the original schedule again.
  for (; i < lengths.size(); ++i) {
    boundary += lengths[i];
    EXPECT_EQ(p.Frame(0), boundary);
  }
}

TEST(FpsTimer, FrameMoreThanACutOffLateRestartsTheSchedule) {
  Pacing p;
  p.timer.SetFps(30);
  const u32 stalled = p.Frame(33 + 300);
  // No catching up: the next frame sleeps a whole frame from the stall.
  EXPECT_EQ(p.Frame(0), stalled + 33);
  // Just under the cut-off the schedule is kept: once caught up, a frame ends on a boundary of
  // the original schedule.
  Pacing q;
  q.timer.SetFps(30);
  const std::vector<u32> lengths = ExpectedLengths(30, 12);
  const u32 end = q.Frame(lengths[0] + CFpsTimer::kLateLimit - 1);
  u32 boundary = 5000 + lengths[0];
  std::size_t i = 1;
  for (; boundary + lengths[i] <= end; ++i) {
    boundary += lengths[i];
    EXPECT_EQ(q.Frame(0), end);
  }
  EXPECT_EQ(q.Frame(0), boundary + lengths[i]);
}

}  // namespace
