// The in-game screen's input: mouse and keys turned into flags and pending requests, the
// requests carried out at the start of the logic, and the system buttons (the bottom bar and the
// right-hand menu) hit, focused and drawn.
#include <cstring>

#include "adv/save/system_data.h"
#include "adv/scene/game_main.h"
#include "adv/scene/screen_copy.h"
#include "adv/text/message_draw.h"
#include "engine/draw.h"
#include "engine/mouse.h"
#include "engine/zel_window.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/game_resources.h"

namespace {

// Codes 6 to 13 are at once the menu's button codes, the requests a click raises and the row
// order: button k lies kMenuStep * (k - 6) pixels below button 6, so button 13 is 329 pixels down.
constexpr i32 kMenuFirst = 6;
constexpr i32 kMenuLast = 13;
constexpr i32 kMenuStep = 47;

// Right and bottom edges excluded.
struct ButtonPlace {
  i32 code;
  i32 left, top, right, bottom;
  bool outsideSelectionOnly;
};
// Hit areas of the bottom bar, one pixel inside the drawn pictures: button 5 is hit from x 421 to
// 482, while its picture starts at 420 and is 64 wide. The flag takes 5 (auto) and 14 (skip) out
// of the hit test during a selection.
constexpr ButtonPlace kBarButtons[] = {
    {5, 421, 575, 483, 599, true},   {14, 514, 575, 576, 599, true},
    {16, 129, 575, 199, 599, false}, {17, 603, 575, 673, 599, false},
    {18, 218, 575, 288, 599, false}, {19, 313, 575, 391, 599, false},
};

bool Inside(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// Key presses still queued are dropped, and queued left-button releases unless `keepRelease`:
// on a button-down the release of the same quick click may already wait in the queue, and
// dropping it would lose the click.
void DropQueuedInput(bool keepRelease) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
  if (keepRelease) return;
  while (PeekMessageA(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
  }
}

}  // namespace

// ---- System buttons -------------------------------------------------------------------------

i32 CGameMain::HitTestSystemButton(i32 x, i32 y) {
  // The open menu takes the mouse alone: a point outside its rows answers 0 and the bar is not
  // tried.
  if (m_dwMenuOpen) {
    for (i32 k = kMenuFirst; k <= kMenuLast; ++k) {
      // Rows are 45 high on a step of 47, so two lines between them hit nothing: button 6 takes y
      // 33 to 77, button 7 starts at 80.
      const i32 top = 33 + kMenuStep * (k - kMenuFirst);
      if (Inside(x, y, 680, top, 774, top + 45)) return k;
    }
    return 0;
  }
  const bool selecting = GetState().selectionMode != 0;
  for (const ButtonPlace& b : kBarButtons) {
    if (b.outsideSelectionOnly && selecting) continue;
    if (Inside(x, y, b.left, b.top, b.right, b.bottom)) return b.code;
  }
  return 0;
}

int CGameMain::GetMenuButtonRect(i32 k, RECT* rect) {
  if (k < kMenuFirst || k > kMenuLast || !rect) return -1;
  // The drawn rectangle, 96 x 47, is a pixel larger on each side than the hit area, and the rows
  // touch without a gap.
  const i32 dy = kMenuStep * (k - kMenuFirst);
  *rect = {679, 32 + dy, 775, 79 + dy};
  return 0;
}

// The gate between a click and the request slot. Code 0, which the hit test gives for no button,
// falls outside the default range and raises nothing.
void CGameMain::OnSystemButton(i32 code) {
  switch (code) {
    case 5:
    case 14:
      if (!m_dwMenuOpen) RaiseRequest(code);
      return;
    case 6:
    case 7:
      if (!m_Seams.screens.IsStartedFromExtras()) RaiseRequest(code);
      return;
    default:
      if (code >= 1 && code <= 19 && code != 15) RaiseRequest(code);
      return;
  }
}

int CGameMain::RequestCommand(i32 code) {
  // Only the pending flag is cleared. The old code may stay behind, because DoRequest looks at the
  // flag first and RaiseRequest overwrites the code.
  if (code == 0) {
    m_dwRequestPending = 0;
    return 1;
  }
  if (m_dwMenuOpen && (code == 5 || code == 14)) return 0;
  RaiseRequest(code);
  return 1;
}

u32 CGameMain::RequestShowWindows() {
  // Request 17 hides windows that are shown, so it is raised here only while they are hidden;
  // HideWindowsRequest then turns it into a right click.
  if (!IsRunning() || m_WinDraw.GetWindowsShown()) return 0;
  RaiseRequest(17);
  return 1;
}

void CGameMain::RequestFromMenu(i32 code) {
  EndSkipAndReload();
  IGameScreens& screens = m_Seams.screens;
  if (screens.IsTitleActive()) {
    if (code == 7) screens.OpenLoadFromMenu();
    if (code == 9) screens.OpenConfigFromMenu();
    return;
  }
  if (screens.IsSaveLoadOrSystemListed()) return;
  // In a game from the extras only request 9 gets past this line.
  if (code != 9 && screens.IsStartedFromExtras()) return;
  RaiseRequest(code);
}

void CGameMain::RequestSkip(u32 readSkip) {
  m_dwReadSkip = readSkip;
  RequestCommand(14);
}

void CGameMain::SetReturnMenuText(i32 v, const char* text) {
  if (!m_pWindow) return;
  const char* s = v == 0 ? "タイトル画面に戻る(&T)" : v == 1 ? "メニューに戻る(&T)" : text;
  MENUITEMINFOA info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<char*>(s ? s : "");
  SetMenuItemInfoA(GetMenu(m_pWindow->GetHandle()), IDM_RETURN_TO_TITLE, 0, &info);
}

void CGameMain::PlaceCursor(i32 x, i32 y) {
  // The recorded position is set before the window test, so hover checks see the new place even
  // without a window. SetCursorPos wants desktop coordinates, hence the conversion from client
  // ones.
  g_Mouse.SetPos(static_cast<u32>(x), static_cast<u32>(y));
  if (!m_pWindow || !m_pWindow->GetHandle()) return;
  POINT p = {x, y};
  ClientToScreen(m_pWindow->GetHandle(), &p);
  SetCursorPos(p.x, p.y);
}

i32 CGameMain::NextMenuFocus(i32 from, i32 step) {
  // Without a menu button in focus (-1, 0 or a bar code) either direction starts at button 6.
  if (from < kMenuFirst || from > kMenuLast) return kMenuFirst;
  // Buttons 8 and 10 are stepped over while there are no backlog pages or no choice save: with
  // neither, going down from 7 leads to 9, then to 11.
  const bool pages = m_Seams.backlog.HasPages();
  const bool choiceSave = m_Seams.screens.HasChoiceSave();
  if (step < 0) {
    if (from == kMenuFirst) return kMenuLast;
    if (from == 9) return pages ? 8 : 7;
    if (from == 11) return choiceSave ? 10 : 9;
    return from - 1;
  }
  if (from == kMenuLast) return kMenuFirst;
  if (from == 7) return pages ? 8 : 9;
  if (from == 9) return choiceSave ? 10 : 11;
  return from + 1;
}

void CGameMain::FocusMenuButton(i32 k) {
  m_nFocusButton = k;
  RECT r;
  // The point 30 pixels in lies inside the button's hit area (709, 62 for button 6), so the
  // mouse-move message that follows the cursor finds the same button and keeps the focus.
  if (GetMenuButtonRect(k, &r) == 0) PlaceCursor(r.left + 30, r.top + 30);
  m_dwRecompose = 1;
}

bool CGameMain::MenuButtonDrawn(i32 k) {
  switch (k) {
    case 6:
    case 7:
      return !m_Seams.screens.IsStartedFromExtras();
    case 8:
      return m_Seams.backlog.HasPages();
    case 10:
      return m_Seams.screens.HasChoiceSave() && GetState().selectionMode != 1;
    default:
      return true;
  }
}

void CGameMain::DrawSystemButtons(CDirectDrawSurface* target) {
  GameState& state = GetState();
  const SystemData& sys = GetSystem();
  if (!target || state.systemIcon != 1 || sys.SystemButtons != 1) return;
  CDirectDrawSurface* parts = &m_Parts;
  // Pressed bar pictures lie 26 lines below the normal ones in the parts image; the menu's pressed
  // column lies 96 pixels to the right instead (672 against 576).
  const i32 press = m_dwMouseDown ? 26 : 0;
  if (m_dwMenuOpen) {
    target->Blt(661, 12, 136, 423, parts, 770, 0, 2);
    const i32 k = m_nFocusButton;
    if (k >= kMenuFirst && k <= kMenuLast && MenuButtonDrawn(k)) {
      const i32 dy = kMenuStep * (k - kMenuFirst);
      target->Blt(679, 32 + dy, 96, 47, parts, m_dwMouseDown ? 672 : 576, dy, 2);
    }
  }
  const i32 c = state.currentWindow;
  // The menu above is drawn even when the current window is hidden; the bar is not. The range test
  // must come before windowLayers is indexed.
  if (c < 0 || c >= kWindowCount || !state.windowLayers[c].shown) return;
  const MousePos pos = g_Mouse.GetPos();
  const i32 hover = HitTestSystemButton(static_cast<i32>(pos.x), static_cast<i32>(pos.y));
  const bool autoOn = sys.AutoMode != 0, skipping = m_dwSkip != 0;
  if (!autoOn && !skipping) {
    // While voices replay, the voice button looks pressed wherever the mouse is. The latch is
    // cleared here, so the button does not stay pressed from the old click afterwards.
    if (m_dwVoiceReplay) {
      target->Blt(128, 574, 72, 26, parts, 16, 26, 2);
      m_dwVoiceButton = 0;
    } else if (hover == 16 && state.windows[0].HasVoiceName()) {
      // Latched on the press: releasing the button does not reset it here, so the pressed picture
      // stays while the mouse is over it, until a replay clears the latch.
      if (m_dwMouseDown) m_dwVoiceButton = 1;
      target->Blt(128, 574, 72, 26, parts, 16, m_dwVoiceButton ? 26 : 0, 2);
    }
    if (hover == 18) target->Blt(217, 574, 72, 26, parts, 105, press, 2);
    if (hover == 17) target->Blt(602, 574, 72, 26, parts, 490, press, 2);
    if (hover == 19 && m_Seams.screens.HasQuickSave()) {
      target->Blt(312, 574, 80, 26, parts, 200, press, 2);
    }
  }
  // Auto stays lit without the mouse while it is on, and shows its pressed picture only when it is
  // off and hovered.
  if (!skipping && (hover == 5 || autoOn)) {
    target->Blt(420, 574, 64, 26, parts, 308, !autoOn && hover == 5 ? press : 0, 2);
  }
  if (!autoOn && (hover == 14 || skipping)) {
    target->Blt(513, 574, 64, 26, parts, 401, hover == 14 ? press : 0, 2);
  }
}

// ---- Requests -------------------------------------------------------------------------------

void CGameMain::RaiseRequest(i32 code) {
  // There is one slot, not a queue: a second request raised before DoRequest runs replaces the
  // first.
  m_nPendingRequest = code;
  m_dwRequestPending = 1;
}

void CGameMain::LeaveForScreen() {
  StopVoices();
  m_dwRecompose = 1;
  m_dwMenuOpen = 0;
  // Draws a frame at once, with the menu flag already cleared, so the next screen starts from a
  // picture without the menu; request 9 copies that picture from m_pBack for its fade.
  EventProc();
}

void CGameMain::CrossFadeAndWait(u32 ms, CDirectDrawSurface* target, CDirectDrawSurface* from,
                                 CDirectDrawSurface* to, i32 kind, i32 skippable) {
  // The screen waits only if a fade really started. Otherwise nothing would wake its link and it
  // would stay stopped. CrossFade already has the link, so WaitFor gets null.
  if (m_Seams.effects.CrossFade(ms, target, from, to, &m_WaitLink, skippable)) {
    WaitFor(nullptr, kind);
  }
}

void CGameMain::FadeToLoadedGame() {
  m_dwMenuOpen = 0;
  // The fade draws into m_pBack, so the picture it starts from has to be copied out first.
  CopyScreen(&m_EffectSource, m_pBack);
  CopyScreen(&m_Snapshot, &m_Scene);
  CrossFadeAndWait(500, m_pBack, &m_EffectSource, &m_Snapshot, -1, kFadeSkippable);
}

void CGameMain::ToggleSkipRequest(i32 code) {
  // The same request starts and stops skipping. Stopping comes before the selection test, so a
  // selection can refuse a start but not a stop.
  if (m_dwSkip) {
    m_dwCtrlSkip = 0;
    EndSkipAndReload();
    if (m_pDraw) m_pDraw->SetFrameRate(30);
    return;
  }
  if (GetState().selectionMode != 0) return;
  m_dwSkip = 1;
  if (m_pDraw) m_pDraw->SetFrameRate(0);
  if (code == 15) m_dwRunThrough = m_dwSkip;
}

void CGameMain::HideWindowsRequest() {
  if (!m_WinDraw.GetWindowsShown()) {
    m_dwRightClick = 1;
    return;
  }
  // m_Work becomes the scene with its windows and m_Scene stays without them, so fading from one
  // to the other makes only the windows vanish. ShowWindowsAgain uses the same pair the other way
  // round.
  CopyScreen(&m_Work, &m_Scene);
  DrawWindows(&m_Work, *this);
  CrossFadeAndWait(100, &m_ScreenImage, &m_Work, &m_Scene, 4, kFadeSkippable);
  m_WinDraw.SetWindowsShown(0);
  m_dwRecompose = 1;
}

void CGameMain::ShowWindowsAgain() {
  CopyScreen(&m_Work, &m_Scene);
  DrawWindows(&m_Work, *this);
  CrossFadeAndWait(100, &m_ScreenImage, &m_Scene, &m_Work, 4, kFadeSkippable);
  m_WinDraw.SetWindowsShown(1);
  m_dwRecompose = 1;
}

int CGameMain::DoRequest() {
  if (!m_dwRequestPending) return 0;
  const i32 code = m_nPendingRequest;
  // The slot is emptied before the request is carried out, so a request raised on the way is kept
  // for the next call.
  m_nPendingRequest = 0;
  m_dwRequestPending = 0;
  GameState& state = GetState();
  IGameScreens& screens = m_Seams.screens;
  switch (code) {
    case 1:
    case 2:
    case 4:
      screens.OpenOptions(code == 4 ? 3 : code);
      m_nRevealState = 0;
      break;
    case 5:
      GetSystem().AutoMode = GetSystem().AutoMode ? 0 : 1;
      m_dwRecompose = 1;
      break;
    case 6:
    case 7:
      if (code == 6) {
        // Before a save, the page of window 0 is drawn into the picture of layer 3. Without that
        // picture or a text context the step is left out and the save screen still opens.
        CDirectDrawSurface* panel = m_Slots.GetSurface(state.windowLayers[3].slot);
        if (panel && m_pText) {
          DrawPageInto(*m_pText, panel, state.windows[0], 0, 0, state.selectionMode != 1);
        }
      }
      LeaveForScreen();
      screens.OpenSaveLoad(code == 6, &m_WaitLink);
      // From here WndProc drops input until the link is woken; the opened screen was handed the
      // link for that.
      m_WaitLink.SetWaiting(1);
      break;
    case 8:
      Redraw();
      m_Seams.backlog.Open(*this);
      break;
    case 9:
      LeaveForScreen();
      screens.PrepareSystemScreen(&m_EffectSource);
      CopyScreen(&m_Snapshot, m_pBack);
      // The system screen opens only once its fade has run whole.
      CrossFadeAndWait(500, m_pBack, &m_Snapshot, &m_EffectSource, -1, kFadeUnskippable);
      m_dwSystemPending = 1;
      break;
    case 10:
      // The choice save is not loaded while a choice is already up; MenuButtonDrawn leaves button
      // 10 unlit in the same case.
      if (state.selectionMode == 1) break;
      if (screens.LoadChoiceSave()) FadeToLoadedGame();
      // Runs whether or not the load succeeded.
      screens.RestoreChoiceSave();
      break;
    case 11:
      m_dwMenuOpen = 0;
      m_dwRecompose = 1;
      break;
    case 12:
      ConfirmReturn();
      break;
    case 13:
      screens.QueryQuit();
      break;
    case 14:
    case 15:
      ToggleSkipRequest(code);
      break;
    case 16:
      ReplayVoices();
      break;
    case 17:
      HideWindowsRequest();
      break;
    case 18:
      screens.QuickSave();
      break;
    case 19:
      if (screens.QuickLoad()) FadeToLoadedGame();
      break;
    default:
      break;
  }
  // Unknown codes end up here too and count as handled, so they also end the frame.
  return 1;
}

// ---- Messages -------------------------------------------------------------------------------

void CGameMain::OnWheel(i32 delta) {
  if (m_dwMenuOpen) {
    if (delta > 0) {
      Redraw();
      EndSkipAndReload();
      m_dwBacklogRequest = 1;
    }
    return;
  }
  if (!m_WinDraw.GetWindowsShown()) {
    // With the windows hidden, the wheel in either direction sets both click flags, even under
    // sysLock, which is tested only below.
    m_dwClick = m_dwRightClick = 1;
    return;
  }
  if (GetState().sysLock) return;
  if (delta > 0) {
    EndSkipAndReload();
    m_dwBacklogRequest = 1;
  } else if (EndSkipAndReload2() == 1) {
    m_dwClick = 1;
  }
  m_dwClickIgnore = 1;
}

void CGameMain::StartSkipUnlessMenu() {
  m_dwReadSkip = 0;
  if (!m_dwMenuOpen) RaiseRequest(14);
}

void CGameMain::OnKeyUp(WPARAM key) {
  GameState& state = GetState();
  IGameScreens& screens = m_Seams.screens;
  switch (key) {
    case VK_RETURN:
      // The first Return only selects choice 0; once something is selected, Return goes on to the
      // last branch and counts as a click. The menu works the same way with button 6.
      if (state.selectionMode == 1 && m_nSelected < 0) {
        SelectChoiceByKey(0);
      } else if (m_dwMenuOpen && (m_nFocusButton < kMenuFirst || m_nFocusButton > kMenuLast)) {
        FocusMenuButton(kMenuFirst);
      } else {
        DropQueuedInput(false);
        if (EndSkipAndReload2() == 1) m_dwClick = 1;
      }
      return;
    case VK_CONTROL:
      // Request 14 toggles, so releasing Ctrl raises it only while skipping runs, where it ends
      // the skip.
      if (!m_dwSkip) return;
      m_dwCtrlSkip = 1;
      StartSkipUnlessMenu();
      return;
    case VK_ESCAPE:
      if (EndSkipAndReload() == 1) m_dwRightClick = 1;
      return;
    case VK_SPACE:
      if (EndSkipAndReload() == 1) RaiseRequest(17);
      return;
    case VK_PRIOR:
      if (EndSkipAndReload() == 1) m_dwBacklogRequest = 1;
      return;
    case VK_UP:
    case VK_DOWN: {
      const i32 step = key == VK_UP ? -1 : 1;
      if (m_dwMenuOpen) {
        FocusMenuButton(NextMenuFocus(m_nFocusButton, step));
      } else {
        // With the menu closed the step (-1 up, 1 down) is only noted here for the choice box to
        // follow.
        m_nKeyMove = step;
      }
      return;
    }
    case VK_F5:
      if (screens.IsMoviePlaying() || screens.IsStartedFromExtras()) return;
      m_nRevealState = 0;
      EndSkipAndReload();
      RaiseRequest(6);
      return;
    case VK_F7:
      if (screens.IsMoviePlaying() || state.selectionMode != 0) return;
      EndSkip();
      if (!m_dwMenuOpen) RaiseRequest(5);
      return;
    case VK_F8:
      if (screens.IsMoviePlaying()) return;
      // A second F8 only ends the skip; going on would raise request 14 and start it again.
      if (m_dwSkip) {
        EndSkipAndReload();
        return;
      }
      EndSkipAndReload();
      StartSkipUnlessMenu();
      return;
    default:
      return;
  }
}

LRESULT CGameMain::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM lParam) {
  // Input that arrives while the screen waits is dropped, not kept: a click during a fade sets no
  // flag here.
  if (m_WaitLink.IsWaiting()) return 0;
  GameState& state = GetState();
  switch (msg) {
    case WM_MOUSEMOVE: {
      // The coordinates are read as unsigned words, so a point left of the window (x = -1) becomes
      // 65535 and hits no button.
      const i32 hit =
          HitTestSystemButton(LOWORD(static_cast<u32>(lParam)), HIWORD(static_cast<u32>(lParam)));
      if (hit != m_nButtonHover) m_dwRecompose = 1;
      m_nButtonHover = hit;
      // The mouse takes the focus over from the keys; off the buttons it becomes 0, and the next
      // arrow key starts at button 6.
      m_nFocusButton = hit;
      break;
    }
    case WM_LBUTTONDOWN:
      DropQueuedInput(true);
      m_dwMouseDown = 1;
      break;
    case WM_LBUTTONUP:
      DropQueuedInput(false);
      // Cleared before the sysLock test, so the buttons do not stay drawn pressed when the click
      // itself is refused.
      m_dwMouseDown = 0;
      if (state.sysLock) break;
      // In read-skip mode the call is not made and the click passes directly. Otherwise an answer
      // of 0 uses the click up.
      if (!m_dwReadSkip && EndSkipAndReload2() == 0) break;
      m_dwClickIgnore = 0;
      m_dwClick = 1;
      break;
    case WM_RBUTTONUP:
      if (state.sysLock) break;
      // In read-skip mode the right click only ends the skip and sets no right-click flag; the
      // buttons are redrawn into the back surface at once.
      if (m_dwReadSkip) {
        EndSkipAndReload();
        m_dwReadSkip = 0;
        DrawSystemButtons(m_pBack);
      } else if (EndSkipAndReload() == 1) {
        m_dwRightClick = 1;
      }
      m_dwRecompose = 1;
      m_dwClickIgnore = 0;
      break;
    case WM_MBUTTONDOWN:
      if (!m_WinDraw.GetWindowsShown()) {
        m_dwClick = m_dwRightClick = 1;
      } else if (EndSkipAndReload() == 1) {
        RaiseRequest(17);
      }
      break;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      break;
    case WM_KEYDOWN:
      // A held key repeats this message. Without the m_dwSkip test each repeat would end the skip
      // and request it anew.
      if (wParam != VK_CONTROL || m_dwSkip) break;
      m_dwCtrlSkip = 1;
      EndSkipAndReload();
      StartSkipUnlessMenu();
      break;
    case WM_KEYUP:
      if (!state.sysLock) OnKeyUp(wParam);
      break;
    default:
      break;
  }
  return 0;
}
