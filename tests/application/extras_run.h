#pragma once
// The extras screen and the bonus gallery in the running program: the steps both screens' tests
// take, and the places both screens share on the screen.
#include <array>
#include <functional>
#include <initializer_list>

#include "tests/application/screen_steps.h"

namespace apptest {

// Inside the bottom row's buttons, the page buttons and the thumbnail slots.
constexpr i32 kButtonY = 572;
constexpr i32 kPageY = 575;
inline i32 ButtonX(i32 k) { return 436 + 104 * k; }
inline i32 PageX(i32 k) { return 30 + 40 * k; }
inline i32 SlotX(i32 s) { return 80 + 131 * (s % 4); }
inline i32 SlotY(i32 s) { return 112 + 97 * (s / 4); }

// A run of the program over one of the two screens.
template <class S, S& (CGameApp::*Get)()>
struct ExtrasScreenRun : StepRun {
  using StepRun::StepRun;
  S& Screen() { return (r.app.*Get)(); }

  // Once the screen shows its page and takes clicks.
  void WhenIdle(std::function<void(HWND)> act) {
    When([this] { return Idle(); }, std::move(act));
  }
  // A click that fades the page in again, and `then` once the page is back.
  void ClickAndFade(const char* what, i32 x, i32 y, std::function<void()> then) {
    WhenIdle([x, y](HWND h) { Click(h, x, y); });
    When([this] { return Waiting(); }, [](HWND) {});
    WhenIdle([what, then](HWND) {
      SCOPED_TRACE(what);
      then();
    });
  }
  // The pan of the picture just chosen: a click during it shows its end view at once, and the
  // next click goes on.
  void WhenPanned() {
    When([this] { return Scrolling(); },
         [this](HWND h) {
           EXPECT_EQ(Screen().GetVariation(), 1);
           Click(h, 400, 300);
         });
    When([this] { return !Waiting(); },
         [this](HWND h) {
           EXPECT_FALSE(Scrolling());
           EXPECT_EQ(Screen().GetState(), S::kPictureShown);
           EXPECT_EQ(Screen().GetVariation(), 1);
           Click(h, 400, 300);
         });
  }
  // The exit fades back to the waiting title, which takes the window's commands back.
  void LeaveToTitle(i32 exitX, std::function<void()> then) {
    WhenIdle([exitX](HWND h) { Click(h, exitX, kButtonY); });
    When([this] { return BackAtTitle(); },
         [this, then](HWND) {
           EXPECT_EQ(Screen().GetState(), S::kClosed);
           EXPECT_TRUE(Grayed(IDM_RETURN_TO_TITLE));
           EXPECT_FALSE(Grayed(IDM_LOAD));
           then();
         });
  }
  // Over the waiting title, with only the return to the title among the game's commands.
  void ExpectOverTheTitle() {
    EXPECT_TRUE(r.app.GetTitle().GetWaitLink().IsWaiting());
    EXPECT_FALSE(Grayed(IDM_RETURN_TO_TITLE));
    EXPECT_TRUE(Grayed(IDM_SAVE));
    EXPECT_TRUE(Grayed(IDM_LOAD));
  }
  bool Grayed(u32 command) {
    return (GetMenuState(GetMenu(r.windows.hwnd), command, 0) & MF_GRAYED) != 0;
  }
  bool Scrolling() { return r.app.GetTaskManager()->Contains(&r.app.GetScroll()) != 0; }
  bool Idle() { return Screen().IsListed() && !Waiting() && Screen().GetState() == S::kPageShown; }
  void ExpectPage(i32 page, i32 pageCount) {
    EXPECT_EQ(Screen().GetPage(), page);
    EXPECT_EQ(Screen().GetPageCount(), pageCount);
  }
  // Each {x, y, hit code}.
  void ExpectHits(std::initializer_list<std::array<i32, 3>> hits) {
    for (const auto& [x, y, hit] : hits) EXPECT_EQ(Screen().HitTest(x, y), hit) << x << "," << y;
  }
  bool Waiting() { return Screen().GetWaitLink().IsWaiting() != 0; }
  CTitleProbe Title() { return CTitleProbe(r.app.GetTitle()); }
  bool BackAtTitle() { return !Screen().IsListed() && Title().State() == CTitle::kIdle; }
  // The picture shown faded in, with the next variation waiting.
  void WhenShown(std::string picture, i32 variation) {
    When(
        [this, variation] {
          return !Waiting() && Screen().GetState() == S::kPictureShown &&
                 Screen().GetVariation() == variation;
        },
        [this, picture](HWND) {
          EXPECT_EQ(Screen().GetSurface(S::kPicture).GetFileName(), picture);
        });
  }
};

}  // namespace apptest
