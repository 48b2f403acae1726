/*
 * Shows a dated card over the screen by stepping a small state machine once per task run: it fades
 * the card in, holds it, fades to the picture that follows and then ends. A fade that starts sets
 * the wait link waiting, and EventProc does nothing until the link is woken, so the next state
 * begins only when the fade is over. Start must come first, because it makes the surfaces that the
 * later steps copy and draw into.
 */
#include "adv/scene/date_display.h"

#include "adv/save/system_data.h"
#include "adv/scene/date_text.h"
#include "adv/scene/scene_effects.h"
#include "adv/scene/screen_copy.h"
#include "adv/text/font_draw.h"
#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "platform/clock.h"

namespace {

constexpr u32 kFadeMs = 1000;
constexpr u32 kHoldMs = 1000;
constexpr i32 kCell = 48;

}  // namespace

CDateDisplay::CDateDisplay(const DateDisplayContext& context) : m_Context(context) {
  SetHandler(0, static_cast<CTask::Handler>(&CDateDisplay::EventProc));
}

CDateDisplay::~CDateDisplay() {
  m_After.Release();
  m_Old.Release();
  m_Card.Release();
}

u32 CDateDisplay::Start() {
  m_Context.chain->Register(this, MESSAGE_KIND_SCREEN);
  m_Context.tasks->AddTask(this, TASK_PRIORITY_NORMAL);
  m_WaitLink.SetWaiting(0);
  m_After.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  m_Old.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  const u32 result = m_Card.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  m_dwClicked = 0;
  m_dwState = 0;
  return result;
}

void CDateDisplay::Start(u32 month, u32 day, u32 weekday, u32 white, CDirectDrawSurface* after,
                         CWaitLink* wake) {
  // The surfaces have to exist before SetAfterPicture copies into m_After; this call also resets
  // the state and the click.
  Start();
  m_WaitLink.SetTarget(wake);
  SetDate(month, day, weekday, white);
  SetAfterPicture(after);
}

void CDateDisplay::SetDate(u32 month, u32 day, u32 weekday, u32 white) {
  m_dwMonth = month;
  m_dwDay = day;
  // A weekday worked out from a day 0 comes as -1, and any other number would index past the
  // seven names: it counts on (or back) from Sunday instead.
  const i32 w = static_cast<i32>(weekday);
  m_dwWeekday = static_cast<u32>((w % 7 + 7) % 7);
  m_dwWhite = white;
}

void CDateDisplay::SetAfterPicture(CDirectDrawSurface* surface) { CopyScreen(&m_After, surface); }

u32 CDateDisplay::Render(CDirectDrawSurface* surface) {
  const u8 paper = m_dwWhite == 1 ? 255 : 0;
  const i32 ink = 255 - paper;
  surface->FillRect(0, 0, 800, 600, paper, paper, paper);
  if (!m_Context.font) return 1;
  CFontDraw& font = *m_Context.font;
  font.SetColor(ink, ink, ink);
  font.SetSize(kCell, kCell);
  font.SetMode(2);
  // The date takes two half cells, a full one, two half cells and a full one, 192 pixels from 240;
  // the weekday takes three full cells, 144 pixels from 264. Both lines are therefore centred on x
  // = 336.
  DrawCellText(font, surface,
               MonthDayText(static_cast<i32>(m_dwMonth), static_cast<i32>(m_dwDay)).c_str(), 240,
               180, kCell, kCell / 2);
  DrawCellText(font, surface, WeekdayName(static_cast<i32>(m_dwWeekday)), 264, 230, kCell,
               kCell / 2);
  return 1;
}

bool CDateDisplay::Quick() const {
  // The function is tested first because calling an empty std::function throws.
  return m_Context.system->QuickScreens == 1 || (m_Context.isSkipping && m_Context.isSkipping());
}

void CDateDisplay::Fade(CDirectDrawSurface* from, CDirectDrawSurface* to) {
  const u32 ms = Quick() ? 0 : kFadeMs;
  if (m_Context.effects &&
      m_Context.effects->CrossFade(ms, m_Context.back, from, to, &m_WaitLink, kFadeSkippable)) {
    m_WaitLink.SetWaiting(1);
    return;
  }
  CopyScreen(m_Context.back, to);
}

void CDateDisplay::EventProc() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  switch (m_dwState) {
    case 0:
      m_dwState = 1;
      break;
    case 1:
      CopyScreen(&m_Old, m_Context.back);
      Render(&m_Card);
      Fade(&m_Old, &m_Card);
      m_dwState = 2;
      break;
    case 2:
      // The hold is timed from here, after the fade has woken the card, so the fade does not
      // shorten it.
      m_dwHoldStart = timeGetTime();
      m_dwState = 3;
      break;
    case 3:
      if (Quick() || m_dwClicked == 1 || timeGetTime() - m_dwHoldStart >= kHoldMs) m_dwState = 4;
      break;
    case 4:
      CopyScreen(&m_Old, m_Context.back);
      CopyScreen(&m_Card, &m_After);
      Fade(&m_Old, &m_Card);
      m_dwState = 5;
      break;
    case 5:
      End();
      break;
    default:
      break;
  }
}

LRESULT CDateDisplay::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  // A click or Enter released in any other state is not remembered, so it cannot cut short a hold
  // that has yet to begin.
  const bool hold = m_dwState == 3;
  if (msg == WM_KEYUP) {
    if (hold && wParam == VK_RETURN) m_dwClicked = 1;
    return 1;
  }
  if (msg == WM_LBUTTONUP) {
    if (hold) m_dwClicked = 1;
    return 1;
  }
  return 0;
}

void CDateDisplay::End() {
  SetKill(1);
  SetRemovePending(1);
  // The link is left waiting, so a further run of EventProc returns before state 5 could call End
  // again.
  m_WaitLink.SetWaiting(1);
  m_WaitLink.WakeTarget();
  m_After.Release();
  m_Old.Release();
  m_Card.Release();
}
