/*
 * Posts window messages into a queue made for the one test and reads them back through the Win32
 * calls, checking order, filters, merged mouse moves and the quit message. Those calls take no
 * queue argument and work on the ScopedMessageQueue in force, so it has to stand before the first
 * post. Where time matters, a VirtualClock takes the place of the real one and the test advances
 * it by hand.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/backend/headless/headless_input.h"
#include "platform/clock.h"

namespace {

// No window is created; the numbers serve just to tell one handle from another.
HWND Window(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }
const HWND kMain = Window(0x10);
const HWND kOther = Window(0x20);

// Message ids left in the queue, oldest first.
std::vector<u32> Drain() {
  // PeekMessageA returns 0 on an empty queue, where GetMessageA would wait. It returns 1 for
  // WM_QUIT, so that id is listed too.
  std::vector<u32> ids;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) ids.push_back(m.message);
  return ids;
}

TEST(MessagePacking, WordsAndSignedCoordinates) {
  LPARAM l = MAKELPARAM(-5, 700);
  // -5 is kept as its low 16 bits, 65536 - 5 = 65531; GET_X_LPARAM widens them with the sign and
  // gives -5 again.
  EXPECT_EQ(LOWORD(static_cast<u32>(l)), 65531);
  EXPECT_EQ(HIWORD(static_cast<u32>(l)), 700);
  EXPECT_EQ(GET_X_LPARAM(l), -5);
  EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(1, -2)), -2);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_CONTROL, static_cast<u32>(-WHEEL_DELTA))), -120);
  EXPECT_EQ(LOWORD(MAKEWPARAM(MK_CONTROL, 120)), MK_CONTROL);
}

TEST(MessageQueue, PeekGetAndRemoveByFilter) {
  plat::VirtualClock clock(500);
  plat::ScopedClock scopedClock(&clock);
  plat::ScopedMessageQueue queue;
  MSG m;
  EXPECT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE), 0);
  PostMessageA(kMain, WM_KEYDOWN, VK_CONTROL, 1);
  PostMessageA(kMain, WM_LBUTTONUP, 0, MAKELPARAM(1, 2));
  PostMessageA(kMain, WM_KEYUP, VK_RETURN, 0);
  PostMessageA(kMain, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageA(kMain, WM_LBUTTONUP, 0, 0);
  PostMessageA(kMain, WM_PAINT, 0, 0);

  // Looking does not take.
  ASSERT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE), 1);
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, VK_CONTROL);
  EXPECT_EQ(m.time, 500u);
  EXPECT_EQ(queue.Size(), 6u);
  // A filter takes the first message in its range.
  ASSERT_EQ(PeekMessageA(&m, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE), 1);
  EXPECT_EQ(m.wParam, VK_RETURN);

  // Dropping queued input: every key-down, then every left-button-up.
  while (PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
  while (PeekMessageA(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
  }
  // Four of the six messages are gone, so the key-up, posted third, is now the oldest and the
  // paint the last.
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, WM_KEYUP);
  EXPECT_EQ(Drain(), std::vector<u32>{WM_PAINT});
}

TEST(MessageQueue, WindowFilter) {
  plat::ScopedMessageQueue queue;
  PostMessageA(kOther, WM_KEYUP, 1, 0);
  PostMessageA(kMain, WM_KEYUP, 2, 0);
  MSG m;
  ASSERT_EQ(PeekMessageA(&m, kMain, 0, 0, PM_REMOVE), 1);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(PeekMessageA(&m, kMain, 0, 0, PM_REMOVE), 0);
  EXPECT_EQ(queue.Size(), 1u);
}

TEST(MessageQueue, MouseMovesCoalesceToTheLatest) {
  plat::ScopedMessageQueue queue;
  PostMessageA(kMain, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  PostMessageA(kMain, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  PostMessageA(kMain, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 3));
  MSG m;
  ASSERT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE), 1);
  EXPECT_EQ(m.lParam, MAKELPARAM(3, 3));
  EXPECT_EQ(m.wParam, MK_LBUTTON);
  EXPECT_EQ(queue.Size(), 0u);
  // A click between moves keeps them apart, as do moves of two windows.
  PostMessageA(kMain, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  PostMessageA(kMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  PostMessageA(kMain, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  PostMessageA(kOther, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
  // The last two moves are neighbours yet both stay, because their windows differ.
  EXPECT_EQ(Drain(), (std::vector<u32>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE}));
}

TEST(MessageQueue, QuitComesAfterQueuedMessages) {
  plat::ScopedMessageQueue queue;
  PostMessageA(kMain, WM_KEYUP, 0, 0);
  PostQuitMessage(3);
  MSG m;
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, WM_KEYUP);
  // Neither a filter without WM_QUIT nor one window's filter sees it.
  EXPECT_EQ(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE), 0);
  EXPECT_EQ(PeekMessageA(&m, kMain, 0, 0, PM_REMOVE), 0);
  // PM_NOREMOVE leaves the quit pending, so that GetMessageA can then take it and return 0, the
  // value that ends a message loop.
  ASSERT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE), 1);
  EXPECT_EQ(m.message, WM_QUIT);
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE), 0);
  // WM_QUIT posted as an ordinary message keeps its place.
  PostMessageA(kMain, WM_QUIT, 0, 0);
  PostMessageA(kMain, WM_PAINT, 0, 0);
  EXPECT_EQ(Drain(), (std::vector<u32>{WM_QUIT, WM_PAINT}));
}

TEST(MessageQueue, GetWaitsForAMessageFromAnotherThread) {
  plat::ScopedMessageQueue queue;
  // The post may land before or after the wait begins; the test holds in both orders, and the
  // thread's post reaches the queue made here.
  std::thread poster([] { PostMessageA(kMain, WM_KEYUP, VK_F1, 0); });
  MSG m;
  // EXPECT rather than ASSERT, since returning before join would destroy a joinable thread and end
  // the process.
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.wParam, VK_F1);
  poster.join();
}

TEST(HeadlessInput, PostsScriptedMessagesWhenDue) {
  plat::VirtualClock clock(0);
  plat::ScopedClock scopedClock(&clock);
  plat::ScopedMessageQueue queue;
  plat::HeadlessInput input({{0, kMain, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)},
                             {100, kMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
                             {100, kMain, WM_LBUTTONUP, 0, MAKELPARAM(10, 10)},
                             {250, kMain, WM_KEYUP, VK_RETURN, 0}});
  EXPECT_EQ(input.PostDue(), 1u);
  clock.Advance(99);
  EXPECT_EQ(input.PostDue(), 0u);
  clock.Advance(1);
  // Time stands at 99 + 1 = 100, so both steps due at 100 go out in this call, in script order.
  EXPECT_EQ(input.PostDue(), 2u);
  EXPECT_FALSE(input.Done());
  clock.Advance(1000);
  // At 1100 the last step, due at 250, is long past its time and is still posted.
  EXPECT_EQ(input.PostDue(), 1u);
  EXPECT_TRUE(input.Done());
  EXPECT_EQ(Drain(), (std::vector<u32>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYUP}));

  plat::PostMessages({{0, kMain, WM_KEYDOWN, VK_ESCAPE, 0}, {0, kMain, WM_KEYUP, VK_ESCAPE, 0}});
  EXPECT_EQ(Drain(), (std::vector<u32>{WM_KEYDOWN, WM_KEYUP}));
}

}  // namespace
