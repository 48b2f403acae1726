/*
 * Checks the order in which a CTaskManager calls its tasks' handlers and destroys the tasks it
 * owns. The script of each case runs on a fresh Tasks; probes and script append to one shared
 * string, which is compared whole, so a missing, extra or misplaced call fails the case. The
 * WaitLink tests then check how one task sleeps until another wakes it through a pair of CWaitLink
 * objects.
 */
#include "engine/task_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/shared/engine_probes.h"

namespace {

// A task that writes each handler call ("A0", "A1") and its destruction ("~A") to a trace, and
// runs an optional action in each handler.
class Probe : public CTask {
 public:
  Probe(std::string name, std::string* trace) : m_name(std::move(name)), m_trace(trace) {
    SetName(m_name);
    SetHandler(0, static_cast<Handler>(&Probe::EventProc));
    SetHandler(1, static_cast<Handler>(&Probe::EventProc1));
  }
  ~Probe() override { *m_trace += "~" + m_name + " "; }

  std::function<void(Probe&)> on0, on1;

 private:
  void EventProc() { Call(0, on0); }
  void EventProc1() { Call(1, on1); }
  void Call(int n, const std::function<void(Probe&)>& action) {
    *m_trace += m_name + std::to_string(n) + " ";
    if (action) action(*this);
  }

  std::string m_name;
  std::string* m_trace;
};

// Members are destroyed in reverse order: kept goes first, while the trace its probes write to
// still exists. The manager outlives the trace, so a script must see its owned tasks destroyed
// before it returns.
struct Tasks {
  CTaskManager manager;
  std::string trace;
  std::vector<std::unique_ptr<Probe>> kept;

  Probe* Make(const std::string& name) {
    kept.push_back(std::make_unique<Probe>(name, &trace));
    return kept.back().get();
  }
  // An owned task: the manager destroys it.
  Probe* AddOwned(const std::string& name, u32 priority) {
    auto task = std::make_unique<Probe>(name, &trace);
    EXPECT_EQ(manager.AddOwnedTask(task.get(), priority, 1), 0u);
    // From the add on the manager deletes the task; keeping the pointer here would delete it
    // twice.
    return task.release();
  }
  Probe* Add(const std::string& name, u32 priority) {
    Probe* p = Make(name);
    EXPECT_EQ(manager.AddTask(p, priority), 0u);
    return p;
  }
  // The bar follows EndFrame, so a task destroyed at the end of a frame shows before that frame's
  // bar.
  void Frame() {
    manager.BeginFrame();
    manager.Run(0);
    manager.Run(1);
    manager.EndFrame();
    trace += "| ";
  }
  std::string Order() {
    std::string s;
    for (CTask* t = CTaskProbe::Head(manager); t; t = CTaskProbe::Next(*t)) s += t->GetName() + " ";
    return s;
  }
};

struct Case {
  const char* name;
  std::function<void(Tasks&)> script;
  const char* trace;  // what the script leaves in the trace
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const u32 N = TASK_PRIORITY_NORMAL;

const Case kCases[] = {
    {"EqualPrioritiesRunInReverseOrderOfAdding",
     [](Tasks& t) {
       // A task goes in front of those of equal priority: B, added after A, lands before it. The
       // order is written before the frame, so one trace checks both the list and the sweeps.
       t.Add("A", N);
       t.Add("B", N);
       t.Add("F", TASK_PRIORITY_FLIP);
       t.Add("S", TASK_PRIORITY_SCREEN);
       t.trace += t.Order();
       t.Frame();
     },
     "HeadTask S B A F TailTask S0 B0 A0 F0 S1 B1 A1 F1 | "},
    {"ReAddingKeepsPlaceAndPriority",
     [](Tasks& t) {
       Probe* a = t.Add("A", N);
       t.Add("E", TASK_PRIORITY_EFFECT);
       // AddTask answers 2 for a task already listed and ignores the new priority, so A stays at N
       // ahead of E. The head sentinel counts as listed too.
       t.trace += std::to_string(t.manager.AddTask(a, TASK_PRIORITY_SCREEN)) + " ";
       t.trace += std::to_string(t.manager.AddTask(CTaskProbe::Head(t.manager), N)) + " ";
       t.trace += std::to_string(a->GetPriority() == N) + " " + t.Order();
     },
     "2 2 1 HeadTask A E TailTask "},
    {"SentinelPrioritiesAreRefused",
     [](Tasks& t) {
       Probe* a = t.Make("A");
       // Both sentinel priorities are refused with 1. The refused AddOwnedTask must also leave the
       // task unowned, as kept still deletes it.
       t.trace += std::to_string(t.manager.AddTask(a, 0xFFFFFFFF)) + " ";
       t.trace += std::to_string(t.manager.AddTask(a, 0)) + " ";
       t.trace += std::to_string(t.manager.AddOwnedTask(a, 0, 1)) + " ";
       t.trace += std::to_string(CTaskProbe::Owned(*a)) + " " + t.Order();
     },
     "1 1 1 0 HeadTask TailTask "},
    {"PausedTaskGetsNeitherHandler",
     [](Tasks& t) {
       t.Add("A", N);
       t.Add("E", TASK_PRIORITY_EFFECT);
       t.manager.SetPauseRange(TASK_PRIORITY_SCREEN, TASK_PRIORITY_NORMAL, 1);
       t.Frame();
       // The first range included its upper bound and so paused A. Reversed bounds match no
       // priority, so A stays paused through this frame.
       t.manager.SetPauseRange(TASK_PRIORITY_EFFECT, TASK_PRIORITY_NORMAL, 0);  // lo > hi
       t.Frame();
       t.manager.SetPauseRange(0, 0xFFFFFFFF, 0);
       t.Frame();
     },
     "E0 E1 | E0 E1 | A0 E0 A1 E1 | "},
    {"KilledInSweepZeroGetsNoSecondHandler",
     [](Tasks& t) {
       Probe* a = t.Add("A", N);
       t.Add("B", TASK_PRIORITY_EFFECT);
       // A kill in sweep 0 keeps A out of sweep 1, hence no A1. After the frame the kill flag,
       // pause flag and membership are all 0 ("000"), and the task can be added again.
       a->on0 = [](Probe& self) {
         self.SetKill(1);
         CTaskProbe::SetPause(self, 1);
       };
       t.Frame();
       t.trace += std::to_string(a->GetKill()) + std::to_string(CTaskProbe::Pause(*a)) +
                  std::to_string(t.manager.Contains(a)) + " ";
       a->on0 = nullptr;
       t.trace += std::to_string(t.manager.AddTask(a, N)) + " ";
       t.Frame();
     },
     "A0 B0 B1 | 000 0 A0 B0 A1 B1 | "},
    {"TaskLinkedAfterCurrentRunsInSameSweep",
     [](Tasks& t) {
       // Both are added while A runs. L lands behind A, where the sweep has yet to go, and runs; X
       // lands in front and is passed over.
       Probe* late = t.Make("L");
       Probe* early = t.Make("X");
       Probe* a = t.Add("A", N);
       a->on0 = [&t, late, early](Probe&) {
         t.manager.AddTask(late, TASK_PRIORITY_EFFECT);
         t.manager.AddTask(early, TASK_PRIORITY_SCREEN);
       };
       t.manager.Run(0);
     },
     "A0 L0 "},
    {"OwnedKilledInSweepZeroIsDestroyedAtThatFrameEnd",
     [](Tasks& t) {
       // The frame is spelled out to put "end" before EndFrame, which shows that EndFrame does the
       // destroying.
       t.AddOwned("O", N)->on0 = [](Probe& self) { self.SetKill(1); };
       t.manager.BeginFrame();
       t.manager.Run(0);
       t.manager.Run(1);
       t.trace += "end ";
       t.manager.EndFrame();
     },
     "O0 end ~O "},
    {"OwnedKilledInSweepOneSurvivesUntilAQuietFrame",
     [](Tasks& t) {
       // A task killed in sweep 1 gets no more calls, but is destroyed only at the end of a frame
       // whose sweep 1 queued nothing. O is queued in frame 1 and P in frame 2, so both wait for
       // frame 3.
       t.AddOwned("O", N)->on1 = [](Probe& self) { self.SetKill(1); };
       Probe* p = t.AddOwned("P", N);
       t.Add("Q", TASK_PRIORITY_EFFECT);
       t.Frame();  // O queued in sweep 1
       p->on1 = [](Probe& self) { self.SetKill(1); };
       t.Frame();  // P queued in sweep 1: O survives again
       t.Frame();  // nothing queued: both go
     },
     "P0 O0 Q0 P1 O1 Q1 | P0 Q0 P1 Q1 | Q0 Q1 ~O ~P | "},
    {"RemoveAllLeavesSentinelsAndDestroysOwnedAtOnce",
     [](Tasks& t) {
       Probe* a = t.Add("A", N);
       a->SetKill(1);
       t.AddOwned("O", TASK_PRIORITY_EFFECT);
       t.manager.RemoveAll();
       t.trace += t.Order() + std::to_string(a->GetKill()) + std::to_string(t.manager.Contains(a));
     },
     "~O HeadTask TailTask 00"},
    {"HandlerNumbersPastTheSlotsCallNothing",
     [](Tasks& t) {
       Probe* a = t.Add("A", N);
       a->Dispatch(1);
       a->Dispatch(16);
       a->Dispatch(0xFFFFFFFF);
       a->Dispatch(2);  // an empty slot
     },
     "A1 "},
    {"DestroyingTheManagerDestroysQueuedTasksOnly",
     [](Tasks& t) {
       auto inner = std::make_unique<CTaskManager>();
       auto queued = std::make_unique<Probe>("K", &t.trace);
       queued->on1 = [](Probe& self) { self.SetKill(1); };
       inner->AddOwnedTask(queued.release(), N, 1);
       auto listed = std::make_unique<Probe>("A", &t.trace);
       inner->AddTask(listed.get(), TASK_PRIORITY_EFFECT);
       inner->BeginFrame();
       inner->Run(0);
       inner->Run(1);
       inner->EndFrame();  // K stays queued: it was queued in sweep 1
       listed.reset();     // a listed task may die before its manager
       t.trace += "end ";
       inner.reset();
     },
     "K0 A0 K1 A1 ~A end ~K "},
};

class TaskManagerCase : public testing::TestWithParam<Case> {};

TEST_P(TaskManagerCase, Trace) {
  // The comparison comes before the destructor of Tasks, so the "~" entries of the kept tasks are
  // not in the expected text.
  Tasks tasks;
  GetParam().script(tasks);
  EXPECT_EQ(tasks.trace, GetParam().trace);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(TaskManager, TaskManagerCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(WaitLink, WakeTargetOnceThenForgetsIt) {
  CWaitLink waiter, waited;
  waited.WakeTarget();  // no target: nothing
  EXPECT_EQ(waiter.IsWoken(), 0);
  waited.SetTarget(&waiter);
  waited.WakeTarget();
  EXPECT_EQ(waiter.IsWoken(), 1);
  EXPECT_EQ(waited.GetTarget(), nullptr);
  waiter.SetWoken(0);
  waited.WakeTarget();
  EXPECT_EQ(waiter.IsWoken(), 0);
}

// A task that follows the waiting protocol: it waits on a worker that ends after two frames.
class Waiter : public CTask {
 public:
  explicit Waiter(std::string* trace) : m_trace(trace) {
    SetHandler(0, static_cast<Handler>(&Waiter::EventProc));
  }
  CWaitLink link;

 private:
  void EventProc() {
    // The wake is handled before the waiting test, so the task works again in the very call that
    // notices it.
    if (link.IsWoken() == 1) {
      link.SetWaiting(0);
      link.SetWoken(0);
    }
    if (link.IsWaiting() == 1) return;
    *m_trace += "W ";
  }
  std::string* m_trace;
};

class Worker : public CTask {
 public:
  explicit Worker(std::string* trace) : m_trace(trace) {
    SetHandler(0, static_cast<Handler>(&Worker::EventProc));
  }
  CWaitLink link;
  int frames = 0;

 private:
  void EventProc() {
    *m_trace += "w ";
    if (++frames < 2) return;
    link.WakeTarget();
    SetKill(1);
    link.SetWaiting(1);
  }
  std::string* m_trace;
};

TEST(WaitLink, WaiterResumesTheFrameAfterTheWorkerEnds) {
  std::string trace;
  CTaskManager manager;
  Waiter waiter(&trace);
  Worker worker(&trace);
  // The waiter runs ahead of the worker, so when the wake comes in frame 2 its turn has passed and
  // its first W falls in frame 3. Neither task sets handler 1, so Run(1) adds nothing.
  manager.AddTask(&waiter, TASK_PRIORITY_SCREEN);
  manager.AddTask(&worker, TASK_PRIORITY_NORMAL);
  worker.link.SetTarget(&waiter.link);
  waiter.link.SetWaiting(1);
  for (int i = 0; i < 4; ++i) {
    manager.BeginFrame();
    manager.Run(0);
    manager.Run(1);
    manager.EndFrame();
    trace += "| ";
  }
  EXPECT_EQ(trace, "w | w | W | W | ");
  EXPECT_EQ(manager.Contains(&worker), 0u);
  EXPECT_EQ(CTaskProbe::FrameDepth(manager), 0);
}

}  // namespace
