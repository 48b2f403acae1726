// The shape every transition shares: the step arithmetic, the wait hand-off, the end, and the
// skip request by Enter or a button release. Shown on the plain cross-fade.
#include <gtest/gtest.h>

#include "effects/trans_cross.h"
#include "transition_fixture.h"

namespace {

using transtest::TransitionFixture;

// Each of the two step constants is an integer quotient raised to at least 1. With 1000 ms for 256
// levels, 1000 / 256 gives 3 ms a step and 256 / 1000 gives 0, kept as 1 level; with 100 ms the
// roles swap, to 1 ms and 2 levels. Truncation makes a run end off its nominal duration.
TEST(StepTimer, QuotientsOfRangeAndDuration) {
  struct Case {
    u32 range, duration, msPerStep, levelsPerStep, storedDuration;
  } cases[] = {
      {256, 1000, 3, 1, 1000},                       // 3 ms a level: 255 after 765 ms
      {256, 100, 1, 2, 100},                         // 2 levels a millisecond: 255 after 128 ms
      {256, 256, 1, 1, 256},   {256, 0, 1, 256, 1},  // 0 is 1 ms
      {256, 1, 1, 256, 1},     {512, 1000, 1, 1, 1000},
      {300, 500, 1, 1, 500},   {300, 5000, 16, 1, 5000},
      {4, 1000, 250, 1, 1000}, {256, 0xFFFFFFFFu, 16777215, 1, 0xFFFFFFFFu},
  };
  plat::VirtualClock clock(5);
  plat::ScopedClock scope(&clock);
  for (const Case& c : cases) {
    StepTimer t;
    t.Start(c.duration, c.range);
    EXPECT_EQ(t.msPerStep, c.msPerStep) << c.range << " " << c.duration;
    EXPECT_EQ(t.levelsPerStep, c.levelsPerStep) << c.range << " " << c.duration;
    EXPECT_EQ(t.duration, c.storedDuration);
    EXPECT_EQ(t.start, 5u);
  }
}

TEST(StepTimer, LevelAtTimesAcrossTheClockWrap) {
  // The last row steps 0x80000000 times by 256 levels, a product that is 0 in 32 bits, so the cap
  // at 255 must hold even where a plain u32 multiplication would wrap.
  struct Case {
    u32 duration, elapsed, level;
  } cases[] = {
      {1000, 0, 0},     {1000, 2, 0},      {1000, 3, 1}, {1000, 764, 254},
      {1000, 765, 255}, {1000, 5000, 255}, {100, 1, 2},  {100, 127, 254},
      {100, 128, 255},  {0, 0, 0},         {0, 1, 255},  {0, 0x80000000u, 255},
  };
  // From 0xFFFFFF00 the clock passes zero after 256 ms, so the later rows hold only if elapsed
  // time is an unsigned difference from the start.
  for (u32 start : {1000u, 0xFFFFFF00u}) {
    plat::VirtualClock clock(start);
    plat::ScopedClock scope(&clock);
    for (const Case& c : cases) {
      StepTimer t;
      clock.Set(start);
      t.Start(c.duration, 256);
      clock.Set(start + c.elapsed);
      EXPECT_EQ(t.Level(t.Steps(), 255), c.level) << start << " " << c.duration << " " << c.elapsed;
    }
  }
}

// `start` is read from the clock at each Start, so frame times given relative to it stay right for
// a second run begun later.
struct CrossRun : TransitionFixture {
  CrossRun() : TransitionFixture(16, 8) {}
  CTransCross cross{env};
  u32 start = 0;
  void Start(u32 ms) {
    start = clock.Now();
    cross.Start(ms, &back, &old, &next, 1, nullptr);
    Wait(cross);
  }
};

TEST(TransitionShape, BeginListsRegistersAndRaisesTheFlag) {
  CrossRun r;
  r.Start(1000);
  EXPECT_TRUE(r.Listed(r.cross));
  EXPECT_EQ(r.cross.GetPriority(), TASK_PRIORITY_NORMAL);
  ASSERT_EQ(r.chain.GetCount(), 1u);
  EXPECT_EQ(r.chain.GetHandlers()[0], &r.cross);
  EXPECT_EQ(r.cross.GetKind(), MESSAGE_KIND_SCREEN);
  EXPECT_EQ(r.busy.Get(), 1u);
  EXPECT_EQ(r.cross.GetWaitLink().IsWaiting(), 0);
  // Both bases have a GetName, so each call has to say which one it means.
  EXPECT_EQ(r.cross.CTask::GetName(), "DefaultName");
  EXPECT_EQ(r.cross.CMessageHandler::GetName(), "Default Name");
}

// At 3 ms a level, 764 ms gives level 254 and 765 ms gives 255, which ends the run well before the
// nominal 1000 ms. The last level is still drawn in the frame that wakes the waiter.
TEST(TransitionShape, RunsToItsLastLevelThenWakesTheWaiterAndLeaves) {
  CrossRun r;
  r.Start(1000);
  r.FrameAt(r.start, 764);
  EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), 254u);
  EXPECT_EQ(r.waiter.IsWoken(), 0);
  r.FrameAt(r.start, 765);
  EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), 255u);
  EXPECT_EQ(r.waiter.IsWoken(), 1);
  EXPECT_FALSE(r.Listed(r.cross));
  // The transition's own link is left waiting once it has ended, while a fresh Start shows it
  // clear.
  EXPECT_EQ(r.cross.GetWaitLink().IsWaiting(), 1);
  EXPECT_EQ(r.busy.Get(), 0u);
  r.Send(WM_NULL);  // the chain drops the handler at the end of a dispatch
  EXPECT_EQ(r.chain.GetCount(), 0u);
  EXPECT_EQ(r.cross.GetSkipped(), 0);
}

TEST(TransitionShape, WithoutTheWakeFlagNobodyIsWoken) {
  CrossRun r;
  // Called directly because CrossRun::Start always passes 1 for the wake flag. `r.start` is
  // therefore still 0, and the frame below counts from 1000, the fixture clock's first value. A
  // duration of 0 is over after 1 ms.
  r.cross.Start(0, &r.back, &r.old, &r.next, 0, nullptr);
  r.Wait(r.cross);
  r.FrameAt(1000, 1);
  EXPECT_FALSE(r.Listed(r.cross));
  EXPECT_EQ(r.waiter.IsWoken(), 0);
}

// Which messages cut the transition short: the next frame shows the new picture.
TEST(TransitionShape, SkipRequestByEnterOrButtonRelease) {
  struct Case {
    u32 msg;
    WPARAM wParam;
    i32 skippable;
    bool skips;
  } cases[] = {
      {WM_KEYUP, VK_RETURN, 1, true}, {WM_LBUTTONUP, 0, 1, true},
      {WM_RBUTTONUP, 0, 1, true},     {WM_KEYDOWN, VK_RETURN, 1, false},
      {WM_KEYUP, VK_SPACE, 1, false}, {WM_LBUTTONDOWN, 0, 1, false},
      {WM_MOUSEMOVE, 0, 1, false},    {WM_KEYUP, VK_RETURN, 0, false},
      {WM_LBUTTONUP, 0, 0, false},
  };
  for (const Case& c : cases) {
    CrossRun r;
    r.Start(1000);
    // Has to follow Start, whose Wait call turns skipping on.
    r.cross.SetSkippable(c.skippable);
    r.FrameAt(r.start, 30);
    r.Send(c.msg, c.wParam);
    r.FrameAt(r.start, 33);
    EXPECT_EQ(r.Listed(r.cross), !c.skips) << c.msg;
    // Without a skip, 33 ms at 3 ms a level shows 11; a skip shows the full 255 in the same frame.
    EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), c.skips ? 255u : 11u) << c.msg;
    EXPECT_EQ(r.cross.GetSkipped(), c.skips ? 1 : 0) << c.msg;
    EXPECT_EQ(r.waiter.IsWoken(), c.skips ? 1 : 0) << c.msg;
  }
}

// A recording handler after the transition in the chain.
struct Recorder : CMessageHandler {
  int seen = 0;
  LRESULT WndProc(HWND, u32, WPARAM, LPARAM) override { return ++seen, 0; }
};

// The request is only noted during the dispatch, which carries on to the recorder; the next frame
// acts on it.
TEST(TransitionShape, TheClickGoesOnToLaterHandlersAndCountsNoMoreAfterTheEnd) {
  CrossRun r;
  Recorder later;
  r.Start(1000);
  r.chain.Register(&later, MESSAGE_KIND_SCREEN);
  r.Send(WM_LBUTTONUP);
  EXPECT_EQ(later.seen, 1);
  r.FrameAt(r.start, 10);
  EXPECT_FALSE(r.Listed(r.cross));
  // Ended: a message reaching it (the dispatch that drops it) changes nothing.
  r.cross.WndProc(nullptr, WM_LBUTTONUP, 0, 0);
  // If the click after the end were remembered, this second run would finish in its first frame,
  // only 10 ms in.
  r.cross.Start(1000, &r.back, &r.old, &r.next, 1, nullptr);
  r.FrameAt(r.start, 20);
  EXPECT_TRUE(r.Listed(r.cross));
}

// The wait does not stretch the fade: the frame after the wake shows 300 / 3 = level 100, as if
// drawing had never paused.
TEST(TransitionShape, WokenByteClearsWaitingAndTheFrameCarriesOn) {
  CrossRun r;
  r.Start(1000);
  r.cross.GetWaitLink().SetWaiting(1);
  r.FrameAt(r.start, 300);
  EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), 77u);  // waiting: nothing drawn
  r.cross.GetWaitLink().SetWoken(1);
  r.FrameAt(r.start, 300);
  EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), 100u);
  EXPECT_EQ(r.cross.GetWaitLink().IsWaiting(), 0);
  EXPECT_EQ(r.cross.GetWaitLink().IsWoken(), 0);
}

TEST(TransitionShape, RestartAfterTheEndAndTwoCrossFadesAtOnce) {
  CrossRun r;
  r.Start(100);
  r.Send(WM_LBUTTONUP);
  r.FrameAt(r.start, 1);
  ASSERT_FALSE(r.Listed(r.cross));
  // Fresh members: not skipped, the new start time, the new duration.
  r.waiter = CWaitLink{};
  // The clock stands 1 ms past the first start here, and `r.start` moves with it.
  r.Start(1000);
  EXPECT_EQ(r.cross.GetSkipped(), 0);
  r.FrameAt(r.start, 300);
  EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), 100u);

  CTransCross screens{r.env};
  CDirectDrawSurface other;
  other.Create(16, 8, plat::DDSCAPS_SYSTEMMEMORY);
  // Starts 300 ms into the other fade on the same task manager, with its own timer. At 350 ms the
  // first shows 350 / 3 = 116, and this one, 50 ms old at 2 levels a millisecond, shows 100.
  screens.Start(100, &other, &r.old, &r.next, 0, nullptr);
  r.FrameAt(r.start, 350);
  EXPECT_EQ(TransitionFixture::At(r.back, 0, 0), 116u);
  EXPECT_EQ(TransitionFixture::At(other, 0, 0), 100u);
  r.FrameAt(r.start, 765);
  EXPECT_FALSE(r.Listed(r.cross));
  EXPECT_FALSE(r.Listed(screens));
}

}  // namespace
