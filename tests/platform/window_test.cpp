#include "platform/window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_window.h"
#include "platform/clock.h"
#include "platform/messages.h"

namespace {

std::vector<MSG> g_sent;

LRESULT RecordingProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  g_sent.push_back(MSG{hwnd, msg, wParam, lParam, 0});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A display whose keyboard can let a key go without telling the window (a message box took the
// release).
struct DeskWindows : plat::ScopedHeadlessWindows {
  std::set<u32> letGo;
  bool KeyHeld(u32 vk) override { return !letGo.count(vk); }
};

struct Desk {
  plat::VirtualClock clock{10000};
  plat::ScopedClock scopedClock{&clock};
  plat::ScopedMessageQueue queue;
  DeskWindows windows;

  // A captioned window whose client area is 800 × 600, centred; with a menu when asked.
  HWND Open(u32 classStyle, bool menu) {
    g_sent.clear();
    WNDCLASSA wc;
    wc.style = classStyle;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "DeskTest";
    EXPECT_NE(RegisterClassA(&wc), 0);
    HMENU m = nullptr;
    if (menu) {
      m = CreateMenu();
      AppendMenuA(m, MF_STRING, 40121, "System");
    }
    RECT r{0, 0, 800, 600};
    const u32 style = WS_CAPTION | WS_SYSMENU;
    AdjustWindowRectEx(&r, style, menu, 0);
    HWND hwnd = CreateWindowExA(0, "DeskTest", "t", style, 100, 50, r.right - r.left,
                                r.bottom - r.top, nullptr, m, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
  }
  std::vector<MSG> Drain() {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
    return out;
  }
};

TEST(Window, CreationSendsTheCreationMessagesAndClientGeometryFollowsTheMenu) {
  Desk d;
  HWND hwnd = d.Open(0, true);
  ASSERT_GE(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].message, WM_NCCREATE);
  EXPECT_EQ(g_sent[1].message, WM_CREATE);
  POINT origin;
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(origin.x, 100 + GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(origin.y, 50 + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                          GetSystemMetrics(SM_CYMENU));
  const plat::WindowView v = plat::ViewOf(hwnd);
  EXPECT_FALSE(v.fullScreen);
  EXPECT_EQ(v.width, 800);
  EXPECT_EQ(v.height, 600 + GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(v.clientY, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(plat::WindowPicture(hwnd).width, 800);
  EXPECT_EQ(plat::WindowPicture(hwnd).height, 600);
}

TEST(Window, MouseInViewCoordinatesArrivesInClientCoordinates) {
  Desk d;
  HWND hwnd = d.Open(0, true);
  const i32 bar = GetSystemMetrics(SM_CYMENU);
  plat::InputMouseMove(hwnd, 10, bar + 5);
  plat::InputMouseMove(hwnd, 10, bar - 1);  // on the menu bar: not the client's
  plat::InputMouseButton(hwnd, 0, true, 20, bar + 7);
  SetCapture(hwnd);
  plat::InputMouseMove(hwnd, 3, 0);  // captured: above the client area, negative y
  std::vector<MSG> got = d.Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(10, 5));
  EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].wParam, MK_LBUTTON);
  EXPECT_EQ(got[1].lParam, MAKELPARAM(20, 7));
  EXPECT_EQ(got[2].message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_Y_LPARAM(got[2].lParam), -bar);
  ReleaseCapture();
}

TEST(Window, SecondPressMakesADoubleClickOnlyWhenTheClassAsksAndItIsCloseEnough) {
  struct Case {
    u32 classStyle;
    u32 gap;
    i32 dx;
    u32 second;
  };
  const Case cases[] = {
      {CS_DBLCLKS, 200, 1, WM_LBUTTONDBLCLK},
      {CS_DBLCLKS, kDoubleClickTime, 2, WM_LBUTTONDBLCLK},
      {CS_DBLCLKS, kDoubleClickTime + 1, 0, WM_LBUTTONDOWN},
      {CS_DBLCLKS, 100, 3, WM_LBUTTONDOWN},
      {0, 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    Desk d;
    HWND hwnd = d.Open(c.classStyle, false);
    plat::InputMouseButton(hwnd, 0, true, 50, 50);
    plat::InputMouseButton(hwnd, 0, false, 50, 50);
    d.clock.Advance(c.gap);
    plat::InputMouseButton(hwnd, 0, true, 50 + c.dx, 50);
    plat::InputMouseButton(hwnd, 0, false, 50 + c.dx, 50);
    // A third press after a double click starts afresh.
    plat::InputMouseButton(hwnd, 0, true, 50 + c.dx, 50);
    const std::vector<MSG> got = d.Drain();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[2].message, c.second) << c.gap << " " << c.dx;
    const bool thirdIsDouble = c.classStyle == CS_DBLCLKS && c.second == WM_LBUTTONDOWN;
    EXPECT_EQ(got[4].message, thirdIsDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
  }
}

// A held key comes again as key-downs, as Windows repeats it (500 ms, then every 33 ms), whatever
// the display sends while it is held: the last key pressed repeats until it is released, let go
// unseen or the window loses the keyboard; repeats a slow reader has not taken fold into the
// key-down waiting.
TEST(Window, AHeldKeyRepeatsAsWindowsRepeatsIt) {
  Desk d;
  HWND hwnd = d.Open(0, false);
  // The time passes, the window's events are pumped: the key-downs posted, as "vk:count".
  const auto after = [&](u32 ms) {
    d.clock.Advance(ms);
    plat::PumpWindowEvents();
    std::vector<std::string> keys;
    for (const MSG& m : d.Drain()) {
      EXPECT_EQ(m.message, WM_KEYDOWN);
      EXPECT_NE(static_cast<u32>(m.lParam) & (1u << 30), 0u) << "the key was down before";
      keys.push_back(std::to_string(m.wParam) + ":" + std::to_string(m.lParam & 0xFFFF));
    }
    return keys;
  };
  using Keys = std::vector<std::string>;
  const std::string ctrl = std::to_string(VK_CONTROL), a = std::to_string('A');
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  std::vector<MSG> pressed = d.Drain();
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(static_cast<u32>(pressed[0].lParam), 1u);
  EXPECT_EQ(after(499), Keys{});
  EXPECT_EQ(after(1), Keys{ctrl + ":1"});
  EXPECT_EQ(after(32), Keys{});
  EXPECT_EQ(after(1), Keys{ctrl + ":1"});
  EXPECT_EQ(after(100), Keys{ctrl + ":3"}) << "a late pump folds the repeats due";
  d.clock.Advance(33);
  plat::PumpWindowEvents();
  EXPECT_EQ(after(33), Keys{ctrl + ":1"}) << "a repeat due while one waits unread folds into it";
  // Another key pressed takes the repeat over; its release leaves none.
  plat::InputKey(hwnd, 'A', true, false);
  d.Drain();
  EXPECT_EQ(after(500), Keys{a + ":1"});
  plat::InputKey(hwnd, 'A', false, false);
  d.Drain();
  EXPECT_EQ(after(1000), Keys{});
  // Released, or the keyboard gone to another window: no more repeats.
  plat::InputKey(hwnd, VK_CONTROL, false, false);
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  plat::InputKey(hwnd, VK_CONTROL, false, false);
  d.Drain();
  EXPECT_EQ(after(1000), Keys{});
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  plat::InputFocus(hwnd, false);
  d.Drain();
  EXPECT_EQ(after(1000), Keys{});
  // Let go where the window never heard of it.
  plat::InputFocus(hwnd, true);
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  d.Drain();
  EXPECT_EQ(after(500), Keys{ctrl + ":1"});
  d.windows.letGo = {VK_CONTROL};
  d.clock.Advance(33);
  plat::PumpWindowEvents();
  const std::vector<MSG> released = d.Drain();
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].message, WM_KEYUP);
  d.windows.letGo = {};
  EXPECT_EQ(after(1000), Keys{}) << "the repeat ended with the key";
}

// A release that a message box's loop, a dialog or an open menu took reaches the window at the
// next pump as the key-up it missed: the key's state follows the keyboard, its repeat ends, and
// its next press is a press. A press of a key still held as down ends the missed release first.
// The focus lost lets go of every key held at once.
TEST(Window, AKeyLetGoWhereTheWindowDidNotHearItIsReleasedThere) {
  Desk d;
  HWND hwnd = d.Open(0, false);
  // "up"/"down" with the previous-state bit as "+" (was down) or "-".
  const auto keys = [&] {
    std::vector<std::string> out;
    for (const MSG& m : d.Drain()) {
      const bool was = (static_cast<u32>(m.lParam) & (1u << 30)) != 0;
      EXPECT_EQ(m.hwnd, hwnd);
      out.push_back((m.message == WM_KEYUP     ? "up "
                     : m.message == WM_KEYDOWN ? "down "
                                               : "? ") +
                    std::to_string(m.wParam) + (was ? "+" : "-"));
    }
    return out;
  };
  using Keys = std::vector<std::string>;
  const std::string ctrl = std::to_string(VK_CONTROL);
  plat::InputKey(hwnd, VK_SHIFT, true, false);
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  keys();
  d.windows.letGo = {VK_CONTROL};
  plat::PumpWindowEvents();
  EXPECT_EQ(keys(), Keys{"up " + ctrl + "+"});
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_NE(GetKeyState(VK_SHIFT), 0) << "a key still held stays down";
  d.clock.Advance(1000);
  plat::PumpWindowEvents();
  EXPECT_EQ(keys(), Keys{}) << "no repeat of a key let go";
  d.windows.letGo = {};
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  EXPECT_EQ(keys(), Keys{"down " + ctrl + "-"});
  // Pressed again before any pump saw it go.
  plat::InputKey(hwnd, VK_CONTROL, true, false);
  EXPECT_EQ(keys(), (Keys{"up " + ctrl + "+", "down " + ctrl + "-"}));
  EXPECT_NE(GetKeyState(VK_CONTROL), 0);
  // The keyboard gone to another window (a box that takes the focus): each key still held is let
  // go in the window before it hears that it lost the focus (WM_ACTIVATE, WM_ACTIVATEAPP).
  plat::InputFocus(hwnd, false);
  const std::string shift = std::to_string(VK_SHIFT);
  EXPECT_EQ(keys(), (Keys{"up " + shift + "+", "up " + ctrl + "+", "? 0-", "? 0-"}));
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST(Window, KeysCloseFocusExposeAndCommandsBecomeMessages) {
  Desk d;
  HWND hwnd = d.Open(0, false);
  plat::InputKey(hwnd, VK_RETURN, true, true);
  plat::InputKey(hwnd, VK_RETURN, false, true);
  plat::InputKey(hwnd, VK_F4, true, false);
  plat::InputKey(hwnd, VK_F4, false, false);
  plat::InputClose(hwnd);
  plat::InputFocus(hwnd, false);
  plat::InputExpose(hwnd);
  plat::InputCommand(hwnd, 40047);
  const std::vector<MSG> got = d.Drain();
  const std::vector<std::pair<u32, WPARAM>> expected = {
      {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSKEYUP, VK_RETURN},
      {WM_KEYDOWN, VK_F4},        {WM_KEYUP, VK_F4},
      {WM_SYSCOMMAND, SC_CLOSE},  {WM_ACTIVATE, WA_INACTIVE},
      {WM_ACTIVATEAPP, 0},        {WM_PAINT, 0},
      {WM_COMMAND, 40047}};
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, expected[i].first) << i;
    EXPECT_EQ(got[i].wParam, expected[i].second) << i;
  }
  EXPECT_NE(static_cast<u32>(got[1].lParam) & (1u << 31), 0u);  // key up
  EXPECT_NE(static_cast<u32>(got[0].lParam) & (1u << 29), 0u);  // Alt held
  // The close command, left to default processing, destroys the window.
  g_sent.clear();
  DispatchMessageA(&got[4]);
  EXPECT_FALSE(IsWindow(hwnd));
  bool destroyed = false;
  for (const MSG& m : g_sent) destroyed |= m.message == WM_DESTROY;
  EXPECT_TRUE(destroyed);
}

TEST(Window, CursorPlacementProducesAMouseMove) {
  Desk d;
  HWND hwnd = d.Open(0, false);
  POINT p{123, 45};
  ClientToScreen(hwnd, &p);
  SetCursorPos(p.x, p.y);
  const std::vector<MSG> got = d.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(123, 45));
  POINT now;
  GetCursorPos(&now);
  EXPECT_EQ(now.x, p.x);
  SetCursorPos(0, 0);  // outside the client area
  EXPECT_TRUE(d.Drain().empty());
}

TEST(Window, DisplayModeChangesTheScreenAndTellsTheWindows) {
  Desk d;
  d.windows.SetDesktopSize(1280, 1024);
  HWND hwnd = d.Open(0, false);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  g_sent.clear();
  DEVMODEA mode;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  mode.dmPelsWidth = 800;
  mode.dmPelsHeight = 600;
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].message, WM_DISPLAYCHANGE);
  EXPECT_EQ(g_sent[0].lParam, MAKELPARAM(800, 600));
  // Topmost and covering the screen: shown full screen.
  RECT r{0, 0, 800, 600};
  AdjustWindowRectEx(&r, WS_CAPTION | WS_SYSMENU, 0, 0);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  const plat::WindowView v = plat::ViewOf(hwnd);
  EXPECT_TRUE(v.fullScreen);
  EXPECT_EQ(v.width, 800);
  EXPECT_EQ(v.clientX, 0);
  EXPECT_EQ(v.clientY, 0);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_FALSE(plat::ViewOf(hwnd).fullScreen);
}

TEST(Window, BlitToTheScreenIsClippedToTheClientAreaAndRefusesEmptyRectangles) {
  Desk d;
  HWND hwnd = d.Open(0, false);
  plat::PixelMemory src;
  ASSERT_TRUE(src.Allocate(64, 64, plat::GetScreenPixelFormat(), 32));
  const plat::DeviceContext dc{src.Map()};
  for (i32 y = 0; y < 64; ++y) {
    for (i32 x = 0; x < 64; ++x) {
      plat::WritePixel(src.Map().Row(y) + x * plat::BytesPerPixel(src.Map().format),
                       src.Map().format, {static_cast<u8>(x), static_cast<u8>(y), 9});
    }
  }
  POINT o{};
  ClientToScreen(hwnd, &o);
  EXPECT_EQ(plat::BltToScreen(hwnd, RECT{o.x, o.y, o.x, o.y + 5}, dc, RECT{0, 0, 0, 5}),
            plat::DDERR_INVALIDRECT);
  EXPECT_EQ(plat::BltToScreen(hwnd, RECT{0, 0, 8, 8}, dc, RECT{60, 60, 68, 68}),
            plat::DDERR_INVALIDRECT);
  EXPECT_EQ(plat::BltToScreen(nullptr, RECT{0, 0, 8, 8}, dc, RECT{0, 0, 8, 8}),
            plat::DDERR_INVALIDOBJECT);
  // Half of it hangs off the left edge of the client area.
  EXPECT_EQ(
      plat::BltToScreen(hwnd, RECT{o.x - 32, o.y + 10, o.x + 32, o.y + 74}, dc, RECT{0, 0, 64, 64}),
      plat::DD_OK);
  const plat::PixelMap& shown = plat::WindowPicture(hwnd);
  const plat::Bgr c = plat::ReadPixel(shown.Row(10) + 0, shown.format);
  EXPECT_EQ(c.b, 32);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(d.windows.Presentations(), 1u);
}

TEST(Window, ThePicturePresentedAgainUnchangedIsNotShownAgain) {
  Desk d;
  HWND hwnd = d.Open(0, false);
  plat::PixelMemory src;
  ASSERT_TRUE(src.Allocate(64, 64, plat::GetScreenPixelFormat(), 32));
  const plat::DeviceContext dc{src.Map()};
  const auto paint = [&](i32 x, i32 y, u8 b) {
    plat::WritePixel(src.Map().Row(y) + x * plat::BytesPerPixel(src.Map().format), src.Map().format,
                     {b, 1, 2});
  };
  paint(5, 5, 7);
  POINT o{};
  ClientToScreen(hwnd, &o);
  u8 mark = 100;
  // At the client's origin, and half off its left edge: the part that shows is compared.
  for (const i32 left : {o.x, o.x - 32}) {
    SCOPED_TRACE(left - o.x);
    const RECT to{left, o.y, left + 64, o.y + 64};
    const u64 shown = d.windows.Presentations();
    const u64 presented = plat::WindowPresentCount(hwnd);
    ASSERT_EQ(plat::BltToScreen(hwnd, to, dc, RECT{0, 0, 64, 64}), plat::DD_OK);
    EXPECT_EQ(d.windows.Presentations(), shown + 1);
    ASSERT_EQ(plat::BltToScreen(hwnd, to, dc, RECT{0, 0, 64, 64}), plat::DD_OK);
    EXPECT_EQ(d.windows.Presentations(), shown + 1);
    EXPECT_EQ(plat::WindowPresentCount(hwnd), presented + 2);
    // One pixel that shows changed: shown; one that is off the client area: not.
    paint(63, 63, ++mark);
    ASSERT_EQ(plat::BltToScreen(hwnd, to, dc, RECT{0, 0, 64, 64}), plat::DD_OK);
    EXPECT_EQ(d.windows.Presentations(), shown + 2);
    paint(0, 0, ++mark);
    ASSERT_EQ(plat::BltToScreen(hwnd, to, dc, RECT{0, 0, 64, 64}), plat::DD_OK);
    EXPECT_EQ(d.windows.Presentations(), left == o.x ? shown + 3 : shown + 2);
  }
}

}  // namespace
