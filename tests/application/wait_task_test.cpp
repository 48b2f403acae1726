// The screens' timed wait: its end by time (across the wrap of the millisecond counter) or by
// the player's click or Enter, and the wake of the task that waits on it.
#include "application/wait_task.h"

#include <gtest/gtest.h>

#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "tests/shared/task_frame.h"

namespace {

struct WaitRun {
  plat::VirtualClock clock;
  plat::ScopedClock scoped{&clock};
  CTaskManager tasks;
  CMessageChain chain;
  CWaitTask wait{&tasks, &chain};
  CWaitLink waiter;

  explicit WaitRun(u32 start) : clock(start) {}
  void Start(u32 ms, u32 skippable) {
    wait.Start(ms);
    wait.SetSkippable(skippable);
    wait.GetWaitLink().SetTarget(&waiter);
    waiter.SetWaiting(1);
  }
  // One frame `ms` after the last; whether the wait was still listed after it.
  bool Frame(u32 ms) {
    clock.Advance(ms);
    RunTaskFrame(tasks);
    return tasks.Contains(&wait) != 0;
  }
};

TEST(WaitTask, EndsAtItsTimeOrAtTheSkipAndWakesItsWaiter) {
  const struct {
    const char* name;
    u32 start;
    u32 skippable;
    u32 msg, key;   // the player's message 1000 ms in; 0 none
    u32 endsAfter;  // ms after the start
    u32 skipped;
  } cases[] = {
      {"no input", 5000, 1, 0, 0, 2000, 0},
      {"a click", 5000, 1, WM_LBUTTONUP, 0, 1010, 1},
      {"Enter", 5000, 1, WM_KEYUP, VK_RETURN, 1010, 1},
      {"another key", 5000, 1, WM_KEYUP, VK_SPACE, 2000, 0},
      {"a press", 5000, 1, WM_LBUTTONDOWN, 0, 2000, 0},
      {"Enter, not skippable", 5000, 0, WM_KEYUP, VK_RETURN, 2000, 0},
      {"across the counter's wrap", 0xFFFFFFFFu - 500, 1, 0, 0, 2000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WaitRun r(c.start);
    r.Start(2000, c.skippable);
    u32 elapsed = 0;
    bool listed = true;
    while (listed && elapsed < 3000) {
      if (elapsed == 1000 && c.msg) r.chain.Dispatch(nullptr, c.msg, c.key, 0);
      listed = r.Frame(10);
      elapsed += 10;
      if (listed) {
        EXPECT_FALSE(r.waiter.IsWoken()) << elapsed;
      }
    }
    EXPECT_EQ(elapsed, c.endsAfter);
    EXPECT_TRUE(r.waiter.IsWoken());
    EXPECT_EQ(r.wait.GetSkipped(), c.skipped);
  }
}

// Started again after its end, the wait runs afresh with its skipped flag cleared.
TEST(WaitTask, StartsAgainAfterItsEnd) {
  WaitRun r(0);
  r.Start(100, 1);
  r.chain.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_FALSE(r.Frame(10));
  EXPECT_EQ(r.wait.GetSkipped(), 1u);
  r.waiter.SetWoken(0);
  r.Start(100, 1);
  EXPECT_EQ(r.wait.GetSkipped(), 0u);
  EXPECT_TRUE(r.Frame(50));
  EXPECT_FALSE(r.Frame(50));
  EXPECT_TRUE(r.waiter.IsWoken());
}

}  // namespace
