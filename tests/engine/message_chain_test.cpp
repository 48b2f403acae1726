/*
 * Drives a message chain with handlers that log to one shared string, so a single comparison shows
 * who got a message, in what order and what the final answer was. A fake window service answers 77
 * for default processing, which tells a message nobody took from one that ended with 0. The cases
 * cover registering, leaving and disabling, also from inside a running dispatch. The mouse is
 * tested by direct calls and as a member of a chain.
 */
#include "engine/message_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/mouse.h"
#include "platform/window_service.h"

namespace {

HWND Window(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }
const HWND kMain = Window(0x10);
const HWND kDialog = Window(0x20);
constexpr u32 kMsg = 0x0400;

// Windows for the chain's fall-through: every DefWindowProc call is recorded and answers 77;
// kDialog is a dialog.
class FakeWindows : public plat::NoWindows {
 public:
  FakeWindows() { plat::SetWindowService(this); }
  ~FakeWindows() override { plat::SetWindowService(nullptr); }
  LRESULT DefWindowProc(HWND, u32 msg, WPARAM, LPARAM) override {
    defaults.push_back(msg);
    return 77;
  }
  LPARAM GetWindowLong(HWND hwnd, int index) override {
    // A non-zero dialog procedure marks kDialog as a dialog; other windows and other indexes read
    // 0.
    return hwnd == kDialog && index == DWL_DLGPROC ? 0x1234 : 0;
  }
  std::vector<u32> defaults;
};

// Writes "name:msg " for each message it gets; answers `result` unless an action says otherwise.
class Recorder : public CMessageHandler {
 public:
  Recorder(std::string name, std::string* trace) : m_name(std::move(name)), m_trace(trace) {}
  LRESULT WndProc(HWND, u32 msg, WPARAM, LPARAM) override {
    *m_trace += m_name + ":" + std::to_string(msg) + " ";
    // The entry is in the trace before the action runs, so messages the action dispatches are
    // logged after it.
    if (action) return action(msg);
    return result;
  }
  LRESULT result = 0;
  std::function<LRESULT(u32)> action;

 private:
  std::string m_name;
  std::string* m_trace;
};

struct ChainFixture : testing::Test {
  FakeWindows windows;
  CMessageChain chain;
  // Declared before the handlers because each Recorder keeps a pointer to it and must be destroyed
  // first.
  std::string trace;
  std::vector<std::unique_ptr<Recorder>> handlers;

  // The vector owns the handler while the chain is given a raw pointer. Growth of the vector moves
  // the unique_ptrs, not the Recorders, so the returned pointer stays valid.
  Recorder* Reg(const std::string& name, u32 kind = MESSAGE_KIND_SCREEN) {
    handlers.push_back(std::make_unique<Recorder>(name, &trace));
    EXPECT_EQ(chain.Register(handlers.back().get(), kind), 1u);
    return handlers.back().get();
  }
  // Gives the calls and the result as one string: "A:1024 =77" means A saw message 0x400, declined
  // it with 0, and default processing answered.
  std::string Send(u32 msg, HWND hwnd = kMain) {
    trace.clear();
    LRESULT r = chain.Dispatch(hwnd, msg, 0, 0);
    return trace + "=" + std::to_string(r);
  }
};

TEST_F(ChainFixture, OffersInRegistrationOrderUntilOneAnswers) {
  Reg("A");
  // A non-zero answer ends the walk, so C is not asked about kMsg; for kMsg + 1 the action gives 0
  // and the message goes on.
  Reg("B")->action = [](u32 msg) { return msg == kMsg ? 5 : 0; };
  Reg("C");
  EXPECT_EQ(Send(kMsg), "A:1024 B:1024 =5");
  EXPECT_TRUE(windows.defaults.empty());
  // Nobody answers: default processing for a window, 0 for a dialog.
  EXPECT_EQ(Send(kMsg + 1), "A:1025 B:1025 C:1025 =77");
  EXPECT_EQ(windows.defaults, std::vector<u32>{kMsg + 1});
  EXPECT_EQ(Send(kMsg + 1, kDialog), "A:1025 B:1025 C:1025 =0");
  EXPECT_EQ(windows.defaults.size(), 1u);
}

TEST_F(ChainFixture, RegisteringAgainKeepsOnePlaceAndKind) {
  Recorder* a = Reg("A", MESSAGE_KIND_ENGINE);
  Reg("B");
  EXPECT_EQ(chain.Register(a, MESSAGE_KIND_SCREEN), 1u);
  EXPECT_EQ(chain.GetCount(), 2u);
  EXPECT_EQ(a->GetKind(), MESSAGE_KIND_ENGINE);
  // Leaving and coming back before the next purge keeps the old place.
  a->SetRemovePending(1);
  EXPECT_EQ(chain.Register(a, MESSAGE_KIND_SCREEN), 1u);
  EXPECT_EQ(Send(kMsg), "A:1024 B:1024 =77");
  EXPECT_EQ(chain.GetCount(), 2u);
  // The first Send ends with a purge, so a handler still marked for removal would be missing from
  // this second one.
  EXPECT_EQ(Send(kMsg), "A:1024 B:1024 =77");
}

TEST_F(ChainFixture, FullChainRefusesTheNextHandler) {
  for (u32 i = 0; i < CMessageChain::kMaxHandlers; ++i) Reg("h");
  Recorder extra("x", &trace);
  EXPECT_EQ(chain.Register(&extra, MESSAGE_KIND_SCREEN), 0u);
  EXPECT_EQ(chain.GetCount(), CMessageChain::kMaxHandlers);
  EXPECT_EQ(chain.GetHandlers().size(), CMessageChain::kMaxHandlers);
}

TEST_F(ChainFixture, HandlerLeavingDuringDispatchLetsLaterOnesHaveTheMessage) {
  Reg("A");
  Recorder* b = Reg("B");
  // The mark alone does not unlink B, so the walk can go on from it to C. B is dropped when the
  // dispatch ends, which leaves a count of 2.
  b->action = [b](u32) {
    b->SetRemovePending(1);
    return 0;
  };
  Reg("C");
  EXPECT_EQ(Send(kMsg), "A:1024 B:1024 C:1024 =77");
  EXPECT_EQ(chain.GetCount(), 2u);
  EXPECT_EQ(Send(kMsg), "A:1024 C:1024 =77");
}

TEST_F(ChainFixture, DisableRangeSparesEngineHandlers) {
  Reg("E", MESSAGE_KIND_ENGINE);
  Recorder* s = Reg("S");
  // Both bounds are inclusive, so a range of one value still covers the screen handler. The last
  // argument is 1 to disable and 0 to enable.
  EXPECT_EQ(chain.DisableRange(0x80000000, 0x80000000, 1), 0u);
  EXPECT_EQ(Send(kMsg), "E:1024 =77");
  chain.DisableRange(0x90000000, 0xFFFFFFFF, 0);  // another group: nothing changes
  EXPECT_EQ(Send(kMsg), "E:1024 =77");
  // A disabled screen that leaves is enabled again when it next registers.
  s->SetRemovePending(1);
  chain.Purge();
  chain.Register(s, MESSAGE_KIND_SCREEN);
  EXPECT_EQ(Send(kMsg), "E:1024 S:1024 =77");
  chain.DisableRange(0, 0xFFFFFFFF, 1);
  EXPECT_EQ(Send(kMsg), "E:1024 =77");
  chain.DisableRange(0, 0xFFFFFFFF, 0);
  EXPECT_EQ(Send(kMsg), "E:1024 S:1024 =77");
}

TEST_F(ChainFixture, NestedDispatchUnlinksOnlyWhenTheOuterOneEnds) {
  Recorder* a = Reg("A");
  Reg("B");
  Reg("C");
  // A marks itself and then dispatches 1025, which passes over A and reaches B and C. When that
  // inner call returns, the outer walk still stands on A, so unlinking A has to wait until 1024
  // has gone on to B and C.
  a->action = [this, a](u32 msg) {
    if (msg == kMsg) {
      a->SetRemovePending(1);
      chain.Dispatch(kMain, kMsg + 1, 0, 0);
    }
    return 0;
  };
  EXPECT_EQ(Send(kMsg), "A:1024 B:1025 C:1025 B:1024 C:1024 =77");
  EXPECT_EQ(chain.GetCount(), 2u);
  EXPECT_EQ(chain.GetHandlers().front()->GetKind(), MESSAGE_KIND_SCREEN);
  EXPECT_EQ(Send(kMsg), "B:1024 C:1024 =77");
}

TEST_F(ChainFixture, HandlerRegisteredDuringDispatchGetsTheCurrentMessage) {
  Recorder late("L", &trace);
  Reg("A")->action = [this, &late](u32) {
    chain.Register(&late, MESSAGE_KIND_SCREEN);
    return 0;
  };
  // L is added behind A, where the running walk has yet to come, so it gets the very message that
  // led to its registration.
  EXPECT_EQ(Send(kMsg), "A:1024 L:1024 =77");
}

TEST(Mouse, StoresUnsignedClientPositionAndCapturesWhileHeld) {
  FakeWindows windows;
  CMouse mouse;
  CMouse other;
  EXPECT_EQ(mouse.GetName(), "CMouse");
  EXPECT_EQ(mouse.WndProc(kMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)), 0);
  EXPECT_EQ(GetCapture(), kMain);
  // Dragged out of the window to the left: the low word reads as a large unsigned value.
  EXPECT_EQ(mouse.WndProc(kMain, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, 700)), 0);
  // Reading through the other object shows that the position is shared by CMouse instances. The
  // low 16 bits of -5 are 65536 - 5 = 65531.
  EXPECT_EQ(other.GetPos().x, 65531u);
  EXPECT_EQ(other.GetPos().y, 700u);
  EXPECT_EQ(mouse.WndProc(kMain, WM_LBUTTONUP, 0, MAKELPARAM(-5, 700)), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  mouse.WndProc(kMain, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  EXPECT_EQ(GetCapture(), kMain);
  mouse.WndProc(kMain, WM_RBUTTONUP, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  other.SetPos(3, 4);
  EXPECT_EQ(mouse.GetPos().x, 3u);
  EXPECT_EQ(mouse.GetPos().y, 4u);
}

TEST(Mouse, KeepsTrackingWhileScreensAreDisabled) {
  FakeWindows windows;
  CMessageChain chain;
  std::string trace;
  Recorder after("R", &trace);
  EXPECT_EQ(g_Mouse.RegisterMouse(chain), 1u);
  chain.Register(&after, MESSAGE_KIND_SCREEN);
  chain.DisableRange(0x80000000, 0x80000000, 1);
  // The answer 77 shows that the mouse passes the move on after storing it, and the empty trace
  // shows that the disabled screen handler was skipped.
  EXPECT_EQ(chain.Dispatch(kMain, WM_MOUSEMOVE, 0, MAKELPARAM(640, 480)), 77);
  EXPECT_EQ(trace, "");
  EXPECT_EQ(g_Mouse.GetPos().x, 640u);
  EXPECT_EQ(g_Mouse.GetPos().y, 480u);
  EXPECT_EQ(g_Mouse.GetKind(), MESSAGE_KIND_ENGINE);
}

}  // namespace
