/*
 * Runs the panel as a state machine that the task list steps through EventProc, while WndProc
 * turns mouse input into a hover code, a press flag and state changes. Open takes pictures of the
 * screen and resets the state; the first EventProc call composes the panel, a cross-fade brings it
 * in, and then it either blinks the results or waits for a choice. The panel picture without the
 * changing parts is kept in a surface of its own, from which DrawValues repairs the screen before
 * each redraw. m_WaitLink holds back both EventProc and WndProc during a fade. Close wakes whoever
 * opened the panel, after any choice has been written.
 */
#include "application/minigame/play_select.h"

#include <algorithm>
#include <cstdio>

#include "adv/save/system_data.h"
#include "adv/scene/date_text.h"
#include "adv/scene/scene_effects.h"
#include "adv/script/variable_table.h"
#include "adv/text/font_draw.h"
#include "engine/message_chain.h"
#include "engine/mouse.h"
#include "engine/task_manager.h"
#include "platform/clock.h"

namespace {

// The whole-screen copies and the four surfaces made in Open share this size.
constexpr i32 kWidth = 800, kHeight = 600;
constexpr u32 kFadeMs = 500;
// Each blink phase lasts a little longer than this, as the test is "greater than".
constexpr u32 kBlinkMs = 300;
// The blinking ends after this phase.
constexpr i32 kLastBlink = 3;

// The pictures loaded into the surfaces from kParameters on, in order.
constexpr const char* kPictures[] = {"パラメータ.BMP", "コマンドA.BMP",  "コマンドB.BMP",
                                     "コマンドC.BMP",  "ルメイ体力.BMP", "日付.BMP",
                                     "調教終了A.BMP",  "調教終了B.BMP"};

// A command row: the script's number of the command, the rows hit strictly between `top` and
// `bottom`, and the row's height as drawn from `top`.
struct CommandRow {
  // Not the index in kRows: row 2 writes 1, but row 3 writes 3.
  i32 number;
  i32 top, bottom;
  i32 height;
};
// Entry 0 is a filler, so that the hit codes 1 to 10 index the table directly.
constexpr CommandRow kRows[11] = {{},
                                  {0, 161, 175, 14},
                                  {1, 176, 192, 16},
                                  {3, 210, 224, 14},
                                  {4, 224, 240, 16},
                                  {5, 240, 256, 16},
                                  {6, 258, 272, 14},
                                  {7, 272, 288, 16},
                                  {8, 288, 304, 16},
                                  {9, 306, 320, 14},
                                  {10, 320, 336, 16}};
constexpr i32 kRowLeft = 474, kRowRight = 564, kRowWidth = 90;
// The command column, where the command pictures lie.
constexpr i32 kColumnX = 438, kColumnY = 156, kColumnWidth = 130, kColumnHeight = 210;
// The button's hit code and its place in m_dwCommands are kEndButton (12), while the script
// receives kEndNumber (11).
constexpr i32 kEndX = 438, kEndY = 372, kEndWidth = 130, kEndHeight = 36;
// "SEL_PID" for the end button.
constexpr i32 kEndNumber = 11;

// The three areas the values are drawn in: x, y, width, height.
struct Area {
  i32 x, y, w, h;
};
constexpr Area kDateArea{70, 78, 120, 60};
constexpr Area kParameterArea{70, 146, 130, 210};
constexpr Area kStaminaArea{438, 75, 130, 210};

// Both edges are excluded: row 1 is hit from y 162 to 174, and y 224, shared by rows 3 and 4, hits
// neither.
bool StrictlyInside(i32 v, i32 low, i32 high) { return v > low && v < high; }

void CopyScreen(CDirectDrawSurface* to, CDirectDrawSurface* from) {
  to->Blt(0, 0, kWidth, kHeight, from, 0, 0, 0);
}

// Source and target use the same screen coordinates, so this wipes old digits without moving
// anything.
void Restore(CDirectDrawSurface* target, CDirectDrawSurface* from, const Area& a) {
  target->Blt(a.x, a.y, a.w, a.h, from, a.x, a.y, 0);
}

// "%3d" of a value, brought into the three places the panel has for it (−99 to 999).
void FormatValue(char (&out)[8], i32 value) {
  // 5 becomes two spaces and "5", 1200 becomes "999" and -150 becomes "-99", so the text is three
  // characters wide in each case.
  std::snprintf(out, sizeof(out), "%3d", std::clamp(value, -99, 999));
}

}  // namespace

// The context's pointers are copied and not owned; the task list must outlive the panel, because
// the destructor still asks it.
CPlaySelect::CPlaySelect(const PlaySelectContext& context) : m_Context(context) {
  SetHandler(0, static_cast<CTask::Handler>(&CPlaySelect::EventProc));
}

// A panel still open when the program ends leaves the task list, which others walk after it.
CPlaySelect::~CPlaySelect() {
  if (IsOpen()) m_Context.tasks->RemoveTask(this);
  ReleaseSurfaces();
}

bool CPlaySelect::IsOpen() const {
  return m_Context.tasks->Contains(const_cast<CPlaySelect*>(this)) != 0;
}

// The plain Open has to come first: it creates the surface that CopyBackground fills and resets
// the wait link. The date and values can follow, since they are first drawn by a later EventProc
// call.
void CPlaySelect::Open(const PlaySelectSetup& setup, CWaitLink* wake) {
  Open();
  m_WaitLink.SetTarget(wake);
  SetDate(setup.month, setup.day, setup.weekday);
  CopyBackground(setup.background);
  m_dwResultDisplay = setup.resultDisplay;
  m_dwCommands = setup.commands;
  m_nBefore = setup.before;
  m_nAfter = setup.after;
}

void CPlaySelect::Open() {
  m_Context.chain->Register(this, MESSAGE_KIND_SCREEN);
  m_Context.tasks->AddTask(this, TASK_PRIORITY_NORMAL);
  // Close leaves the link waiting, which would make a reopened panel ignore its events and
  // messages.
  m_WaitLink.SetWaiting(0);
  ReleaseSurfaces();
  for (Surface s : {kFadeFrom, kFadeTo, kBackground, kPanel}) {
    m_Surfaces[s].Create(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  // Both start as the present screen, which stays the background when the setup brings no picture.
  CopyScreen(&m_Surfaces[kBackground], m_Context.back);
  CopyScreen(&m_Surfaces[kPanel], m_Context.back);
  // A picture the archive lacks leaves its surface empty: the panel is drawn without it.
  for (std::size_t i = 0; i < std::size(kPictures); ++i) {
    m_Surfaces[kParameters + i].Load(kPictures[i], m_Context.pict);
  }
  // The last choice is cleared here because kFinish writes whatever m_nHovered still holds.
  m_nHovered = kNone;
  m_dwPressed = 0;
  m_dwChosen = 0;
  m_dwLeaving = 0;
  m_nState = kPrepare;
}

void CPlaySelect::SetDate(i32 month, i32 day, i32 weekday) {
  m_nMonth = month;
  m_nDay = day;
  m_nWeekday = weekday;
}

void CPlaySelect::CopyBackground(CDirectDrawSurface* picture) {
  if (picture) CopyScreen(&m_Surfaces[kBackground], picture);
}

bool CPlaySelect::Quick() const { return m_Context.system->QuickScreens == 1; }

// Both pictures are copied first, so the fade has a fixed start picture while the back surface
// changes. When CrossFade accepts the fade, the panel waits until m_WaitLink is woken.
void CPlaySelect::FadeTo(CDirectDrawSurface* to) {
  CopyScreen(&m_Surfaces[kFadeFrom], m_Context.back);
  CopyScreen(&m_Surfaces[kFadeTo], to);
  const u32 ms = Quick() ? 0 : kFadeMs;
  if (m_Context.effects->CrossFade(ms, m_Context.back, &m_Surfaces[kFadeFrom], &m_Surfaces[kFadeTo],
                                   &m_WaitLink, kFadeSkippable)) {
    m_WaitLink.SetWaiting(1);
    return;
  }
  // Nothing to wait for: the picture shows at once.
  CopyScreen(m_Context.back, to);
}

void CPlaySelect::EventProc() {
  // The wake is used up before the waiting test, so the call that finds the fade over goes
  // straight on to the next state.
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  // Tested after the wait, so a running fade ends first, and before the states, so "SEL_PID" is
  // not written.
  if (m_dwLeaving) {
    Close();
    return;
  }
  CDirectDrawSurface* back = m_Context.back;
  switch (m_nState) {
    case kPrepare:
      DrawPanel(&m_Surfaces[kPanel]);
      // With count 0, DrawValues leaves the numbers out. The kept panel must hold no digits here,
      // or they would come back with each repair during the blinking.
      if (m_dwResultDisplay) m_nBlinkCount = 0;
      DrawValues(&m_Surfaces[kPanel], m_dwResultDisplay ? 1 : 0);
      m_nState = kFadeIn;
      break;
    case kFadeIn:
      if (m_dwResultDisplay) {
        m_nState = kBlinking;
        m_nBlinkCount = 0;
        // The time is taken before the fade, so after a full 500 ms fade the first phase is
        // already over and the count steps to 1 at once.
        m_dwBlinkTime = timeGetTime();
      } else {
        m_nState = kChoosing;
      }
      FadeTo(&m_Surfaces[kPanel]);
      break;
    case kBlinking:
      // Skipping still draws the final values before the panel finishes.
      if (m_dwSkipRequested || Quick()) {
        m_dwSkipRequested = 0;
        m_nState = kFinish;
        DrawValues(back, 0);
        break;
      }
      // The unsigned difference stays right when the millisecond clock wraps to zero.
      if (timeGetTime() - m_dwBlinkTime > kBlinkMs) {
        // The count runs from 0 to 4: the changes show at 1 and 3, the numbers are blank at 0, 2
        // and 4, and the end comes after phase 4.
        if (m_nBlinkCount > kLastBlink) {
          m_nState = kFinish;
          break;
        }
        m_dwBlinkTime = timeGetTime();
        ++m_nBlinkCount;
      }
      DrawValues(back, 1);
      break;
    case kChoosing:
      DrawValues(back, 0);
      break;
    case kFadeOut:
      // The state is set before the fade, so the first call after the wake writes the choice.
      m_nState = kFinish;
      FadeTo(&m_Surfaces[kBackground]);
      break;
    case kFinish:
      // The variable is set before Close wakes the opener, which can then read it. With nothing
      // hovered it keeps its value.
      if (m_nHovered >= 1 && m_nHovered <= 10) {
        m_Context.variables->Set("SEL_PID", kRows[m_nHovered].number);
      } else if (m_nHovered == kEndButton) {
        m_Context.variables->Set("SEL_PID", kEndNumber);
      }
      Close();
      break;
    default:
      break;
  }
}

LRESULT CPlaySelect::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      // After a choice the hover is frozen, because kFinish reads it only once the fade is over.
      if (!m_dwChosen) {
        const MousePos pos = g_Mouse.GetPos();
        m_nHovered = HitTest(static_cast<i32>(pos.x), static_cast<i32>(pos.y));
      }
      return 0;
    case WM_LBUTTONDOWN:
      m_dwPressed = 1;
      return 0;
    case WM_LBUTTONUP:
      m_dwPressed = 0;
      // During the blinking a click only asks for the skip, which EventProc carries out.
      if (m_nState == kBlinking) {
        m_dwSkipRequested = 1;
        return 0;
      }
      // What counts is the row under the pointer at release, as the last mouse move found it, not
      // where the button went down.
      if (m_nHovered != kNone) {
        m_dwChosen = 1;
        m_nState = kFadeOut;
      }
      return 1;
    default:
      return 0;
  }
}

// Returns a row index or kEndButton, not the script's number. Commands that are switched off are
// passed over and give kNone.
i32 CPlaySelect::HitTest(i32 x, i32 y) const {
  for (i32 k = 1; k <= 10; ++k) {
    const CommandRow& r = kRows[k];
    if (m_dwCommands[k] && StrictlyInside(x, kRowLeft, kRowRight) &&
        StrictlyInside(y, r.top, r.bottom)) {
      return k;
    }
  }
  if (m_dwCommands[kEndButton] && StrictlyInside(x, kEndX, kEndX + kEndWidth) &&
      StrictlyInside(y, kEndY, kEndY + kEndHeight)) {
    return kEndButton;
  }
  return kNone;
}

void CPlaySelect::SetTextLook() {
  CFontDraw& font = *m_Context.font;
  font.SetSize(24, 24);
  font.SetColor(255, 255, 255);
  font.SetMode(2);
}

void CPlaySelect::DrawText(CDirectDrawSurface* target, const char* text, i32 x, i32 y) {
  DrawCellText(*m_Context.font, target, text, x, y, 26, 13);
}

// Draws the parts that stay the same, from back to front: background, translucent boxes, pictures,
// date.
void CPlaySelect::DrawPanel(CDirectDrawSurface* target) {
  CopyScreen(target, &m_Surfaces[kBackground]);
  const SystemData& s = *m_Context.system;
  const u8 level = static_cast<u8>(s.WindowAlpha);
  const u8 r = static_cast<u8>(s.WindowColor[0]), g = static_cast<u8>(s.WindowColor[1]),
           b = static_cast<u8>(s.WindowColor[2]);
  target->FillRectAlpha(70, 84, 120, 48, level, r, g, b);
  target->FillRectAlpha(138, 152, 56, 198, level, r, g, b);
  target->FillRectAlpha(506, 114, 56, 29, level, r, g, b);
  target->Blt(70, 78, 120, 60, &m_Surfaces[kDate], 0, 0, 2);
  target->Blt(438, 75, 130, 210, &m_Surfaces[kStamina], 0, 0, 2);
  target->Blt(70, 146, 130, 210, &m_Surfaces[kParameters], 0, 0, 2);
  // The stamina picture reaches down to y 285 and the column starts at 156, so the column has to
  // be drawn after it.
  target->Blt(kColumnX, kColumnY, kColumnWidth, kColumnHeight, &m_Surfaces[kCommandC], 0, 0, 2);
  SetTextLook();
  DrawText(target, MonthDayText(m_nMonth, m_nDay).c_str(), 80, 84);
  DrawText(target, WeekdayName(m_nWeekday), 94, 108);
}

// With blink 0 the final values are shown; otherwise an odd count shows the change and an even one
// nothing. Going from 40 to 45 blinks as "5".
void CPlaySelect::DrawValues(CDirectDrawSurface* target, i32 blink) {
  CDirectDrawSurface* panel = &m_Surfaces[kPanel];
  for (const Area& a : {kDateArea, kParameterArea, kStaminaArea}) Restore(target, panel, a);
  char values[7][8] = {};
  for (std::size_t k = 0; k < std::size(values); ++k) {
    if (blink == 0) {
      FormatValue(values[k], m_nAfter[k]);
    } else if (m_nBlinkCount % 2 == 1) {
      FormatValue(values[k], m_nAfter[k] - m_nBefore[k]);
    }
  }
  SetTextLook();
  DrawText(target, values[0], 518, 116);
  // Values 1 to 6 stand 32 pixels apart, from y 154 to 314.
  for (i32 k = 1; k <= 6; ++k) DrawText(target, values[k], 150, 154 + 32 * (k - 1));
  Restore(target, panel, {kColumnX, kColumnY, kColumnWidth, kColumnHeight});
  for (i32 k = 1; k <= 10; ++k) {
    if (!m_dwCommands[k]) continue;
    const CommandRow& r = kRows[k];
    const bool down = k == m_nHovered && m_dwPressed;
    // The row is cut from the column picture at its offset there: row 1 comes from (36, 5), that
    // is 474 - 438 and 161 - 156.
    target->Blt(kRowLeft, r.top, kRowWidth, r.height, &m_Surfaces[down ? kCommandB : kCommandA],
                kRowLeft - kColumnX, r.top - kColumnY, 0);
  }
  if (m_dwCommands[kEndButton]) {
    const bool down = m_nHovered == kEndButton && m_dwPressed;
    target->Blt(kEndX, kEndY, kEndWidth, kEndHeight, &m_Surfaces[down ? kEndB : kEndA], 0, 0, 1);
  }
}

// Runs from Open, Close and the destructor, so it also meets surfaces that are already released.
void CPlaySelect::ReleaseSurfaces() {
  for (CDirectDrawSurface& s : m_Surfaces) s.Release();
}

// Only leaves a mark; EventProc does the closing, so surfaces in use by a fade are not released
// under it.
void CPlaySelect::Leave() {
  if (IsOpen()) m_dwLeaving = 1;
}

void CPlaySelect::Close() {
  SetKill(1);
  SetRemovePending(1);
  // Keeps further events and messages out until the next Open clears it.
  m_WaitLink.SetWaiting(1);
  m_WaitLink.WakeTarget();
  ReleaseSurfaces();
}
