// The drawn yes/no dialog, which no question of the program starts: its buttons' strict edges,
// the buttons drawn by the answer, and its close, with and without the fade back, that resumes
// the screens it held still. The tests list it themselves, as a screen opening it would.
#include "application/screens/confirm_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/application/screen_steps.h"
#include "tests/shared/engine_probes.h"

class CConfirmDialogProbe {
 public:
  explicit CConfirmDialogProbe(CConfirmDialog& dialog) : m_Dialog(dialog) {}
  CDirectDrawSurface& Picture(int i) { return m_Dialog.m_Pictures[i]; }
  i32 State() const { return m_Dialog.m_nState; }
  void SetState(i32 state) { m_Dialog.m_nState = state; }
  void SetFade(u32 fade) { m_Dialog.m_dwFade = fade; }

 private:
  CConfirmDialog& m_Dialog;
};

namespace {

using apptest::RunningApp;

struct Rgb {
  u8 r, g, b;
  u32 Pixel() const { return (u32{r} << 16) | (u32{g} << 8) | b; }
};
constexpr Rgb kFadeBack{10, 20, 30}, kBehind{40, 50, 60}, kBox{70, 80, 90};
constexpr Rgb kYesLit{200, 0, 0}, kNoLit{0, 0, 200}, kYesDark{100, 0, 0}, kNoDark{0, 0, 100};

u32 Pixel(CDirectDrawSurface& s, i32 x, i32 y) {
  u32 v = 0;
  if (const u8* bits = s.Lock()) std::memcpy(&v, bits + y * s.GetPitch() + 4 * x, 4);
  s.Unlock();
  return v & 0xFFFFFF;
}

void Fill(CDirectDrawSurface& s, i32 x, i32 y, i32 w, i32 h, Rgb c) {
  s.FillRect(x, y, w, h, c.r, c.g, c.b);
}

// The three pictures: one colour to fade back to, one behind the dialog, and the parts with the
// box (its corner pure green, so transparent) and the four buttons on their row.
void MakePictures(CConfirmDialog& dialog) {
  CConfirmDialogProbe probe(dialog);
  for (int i : {CConfirmDialog::kFadeBackPicture, CConfirmDialog::kBehindPicture}) {
    probe.Picture(i).Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  }
  Fill(probe.Picture(CConfirmDialog::kFadeBackPicture), 0, 0, 800, 600, kFadeBack);
  Fill(probe.Picture(CConfirmDialog::kBehindPicture), 0, 0, 800, 600, kBehind);
  CDirectDrawSurface& parts = probe.Picture(CConfirmDialog::kPartsPicture);
  parts.Create(400, 180, plat::DDSCAPS_SYSTEMMEMORY);
  Fill(parts, 0, 0, 392, 136, kBox);
  Fill(parts, 0, 0, 10, 10, {0, 255, 0});
  Fill(parts, 0, 137, 88, 43, kYesLit);
  Fill(parts, 88, 137, 88, 43, kNoLit);
  Fill(parts, 176, 137, 88, 43, kYesDark);
  Fill(parts, 264, 137, 88, 43, kNoDark);
}

// Lists the dialog as a screen would, holding every other screen, the game and the effects
// still and their handlers off.
void List(RunningApp& r, CConfirmDialog& dialog, u32 fade, CWaitLink* waiter) {
  CConfirmDialogProbe(dialog).SetFade(fade);
  CConfirmDialogProbe(dialog).SetState(CConfirmDialog::kStart);
  dialog.SetAnswer(CConfirmDialog::kAnswerNone);
  dialog.GetWaitLink().SetTarget(waiter);
  r.app.GetWindow().GetMessageChain().Register(&dialog, MESSAGE_KIND_SCREEN);
  r.app.GetTaskManager()->SetPauseRange(TASK_PRIORITY_SCREEN, TASK_PRIORITY_EFFECT, 1);
  r.app.GetTaskManager()->AddTask(&dialog, TASK_PRIORITY_SCREEN);
  r.app.GetWindow().GetMessageChain().DisableRange(MESSAGE_GROUP_DEFAULT, MESSAGE_GROUP_DEFAULT, 1);
  dialog.SetDisabled(0);
}

// Runs `step` once, on the first frame that starts with the title idle at its menu.
void AtMenu(RunningApp& r, std::function<void(HWND)> step) {
  auto done = std::make_shared<bool>(false);
  r.windows.onFrame = [&r, done, step](HWND hwnd, int) {
    if (*done || CTitleProbe(r.app.GetTitle()).State() != CTitle::kIdle) return;
    *done = true;
    step(hwnd);
  };
}

void CheckButtons(CConfirmDialog& dialog) {
  CConfirmDialogProbe probe(dialog);
  const struct {
    i32 x, y;
    u32 answer;
  } moves[] = {
      {194, 238, 2}, {280, 279, 2}, {193, 238, 0}, {281, 238, 0}, {194, 237, 0},
      {194, 280, 0}, {370, 239, 1}, {456, 280, 1}, {369, 239, 0}, {457, 239, 0},
      {370, 238, 0}, {370, 281, 0}, {400, 300, 0}, {0, 0, 0},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.x << ", " << m.y);
    probe.SetState(CConfirmDialog::kShown);
    dialog.SetAnswer(CConfirmDialog::kAnswerYes);
    g_Mouse.SetPos(m.x, m.y);
    EXPECT_EQ(dialog.WndProc(nullptr, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_EQ(dialog.GetAnswer(), m.answer);
    EXPECT_EQ(dialog.WndProc(nullptr, WM_LBUTTONUP, 0, 0), m.answer ? 1 : 0);
    EXPECT_EQ(probe.State(), m.answer ? CConfirmDialog::kClosing : CConfirmDialog::kShown);
  }
  // Started, closing or closed: the pointer and the button are ignored.
  for (i32 state : {CConfirmDialog::kStart, CConfirmDialog::kClosing, CConfirmDialog::kClosed}) {
    probe.SetState(state);
    dialog.SetAnswer(CConfirmDialog::kAnswerNo);
    g_Mouse.SetPos(200, 250);
    EXPECT_EQ(dialog.WndProc(nullptr, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_EQ(dialog.WndProc(nullptr, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(dialog.GetAnswer(), CConfirmDialog::kAnswerNo);
    EXPECT_EQ(probe.State(), state);
  }
}

// A pointer move in the shown dialog answers yes inside the yes button, no inside the no button
// and nothing elsewhere, the buttons' edges outside; a click closes only with an answer and then
// goes to no other handler. Outside the shown state nothing changes.
TEST(ConfirmDialog, ButtonsHaveStrictEdgesAndAClickWithAnAnswerCloses) {
  RunningApp r;
  r.WriteInstallKey();
  r.Then(1, [&](HWND) { CheckButtons(r.app.GetConfirm()); });
  r.CloseAt(2);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
}

void CheckDraw(CConfirmDialog& dialog) {
  MakePictures(dialog);
  CDirectDrawSurface target;
  target.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  const struct {
    u32 answer;
    Rgb yes, no;
  } cases[] = {{0, kYesDark, kNoDark}, {1, kYesDark, kNoLit}, {2, kYesLit, kNoDark}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    dialog.SetAnswer(c.answer);
    EXPECT_EQ(dialog.Draw(&target), 1u);
    EXPECT_EQ(Pixel(target, 0, 0), kBehind.Pixel());
    EXPECT_EQ(Pixel(target, 129, 177), kBehind.Pixel());  // the key colour of the box's corner
    EXPECT_EQ(Pixel(target, 135, 180), kBox.Pixel());
    EXPECT_EQ(Pixel(target, 515, 307), kBox.Pixel());
    EXPECT_EQ(Pixel(target, 516, 308), kBehind.Pixel());
    for (auto [x, y] : {std::pair{193, 237}, std::pair{280, 279}}) {
      EXPECT_EQ(Pixel(target, x, y), c.yes.Pixel());
    }
    for (auto [x, y] : {std::pair{369, 238}, std::pair{456, 280}}) {
      EXPECT_EQ(Pixel(target, x, y), c.no.Pixel());
    }
  }
  target.Release();
}

// The picture behind, the box through its colour key, and each button lit only when it is the
// answer.
TEST(ConfirmDialog, DrawsTheButtonOfTheAnswerLit) {
  RunningApp r;
  r.WriteInstallKey();
  r.Then(1, [&](HWND) { CheckDraw(r.app.GetConfirm()); });
  r.CloseAt(2);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
}

// A click on a button: the dialog fades back to its first picture over 500 ms when asked to, or
// closes at once; then its pictures go, it leaves the task list, the title runs and hears the
// pointer again, and the dialog's waiter is woken.
TEST(ConfirmDialog, ClosesWithOrWithoutTheFadeAndResumesTheScreens) {
  for (u32 fade : {1u, 0u}) {
    SCOPED_TRACE(fade);
    RunningApp r;
    r.WriteInstallKey();
    CConfirmDialog& dialog = r.app.GetConfirm();
    CConfirmDialogProbe probe(dialog);
    CWaitLink waiter;
    waiter.SetWaiting(1);
    int listed = -1, clicked = -1, closed = -1;
    u32 clickTime = 0, closeTime = 0, lastShown = 0;
    AtMenu(r, [&](HWND) {
      MakePictures(dialog);
      List(r, dialog, fade, &waiter);
    });
    auto menu = r.windows.onFrame;
    r.windows.onFrame = [&, menu](HWND hwnd, int frame) {
      menu(hwnd, frame);
      CTaskManager* tasks = r.app.GetTaskManager();
      const bool inList = tasks->Contains(&dialog) && !dialog.GetKill();
      if (listed < 0 && inList) listed = frame;
      if (listed >= 0 && clicked < 0 && frame == listed + 3) {
        EXPECT_EQ(CTaskProbe::Pause(r.app.GetTitle()), 1u);
        EXPECT_EQ(probe.State(), CConfirmDialog::kShown);
        apptest::Click(hwnd, 230, 260);  // yes
        clicked = frame, clickTime = timeGetTime();
      }
      // What the screen shows in the dialog's last frame, before the title draws again.
      if (inList && probe.State() == CConfirmDialog::kClosed) {
        lastShown = Pixel(*r.app.GetDraw()->GetBackSurface(), 400, 450);
      }
      if (clicked >= 0 && closed < 0 && !inList) {
        closed = frame, closeTime = timeGetTime();
        EXPECT_EQ(lastShown, fade ? kFadeBack.Pixel() : kBehind.Pixel());
        EXPECT_EQ(CTaskProbe::Pause(r.app.GetTitle()), 0u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(probe.Picture(i).GetDDSurface(), nullptr) << i;
        EXPECT_TRUE(waiter.IsWoken());
        apptest::MouseMove(hwnd, 100, 313);  // over the new-game item
      }
      if (closed >= 0 && frame == closed + 2) {
        EXPECT_EQ(CTitleProbe(r.app.GetTitle()).Item(), CTitle::kNewGame);
        r.dialogs.QueueAnswer(IDOK);
        PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
    };
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    ASSERT_GE(closed, 0);
    EXPECT_EQ(dialog.GetAnswer(), CConfirmDialog::kAnswerYes);
    // The fade's 256 levels over 500 ms step a level a millisecond; without it the dialog
    // closes in the frames that follow the click's three messages.
    if (fade) {
      EXPECT_GE(closeTime - clickTime, 255u);
    } else {
      EXPECT_LE(closed - clicked, 5);
    }
  }
}

}  // namespace
