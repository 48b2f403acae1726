/*
 * Carries the shared life of a paged screen. Enter lists it and makes the snapshot and page
 * surfaces, FadeToPage brings in the page drawn there, and Waiting tells the event handler whether
 * to hold its next step. CloseToTitle releases the surfaces and wakes whoever waits for the
 * screen.
 */
#include "application/stand_alone_screen.h"

#include "application/game_app.h"
#include "engine/mouse.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;

}  // namespace

// `surfaces` has to cover kSnapshot, kPage and each picture index used later, since the indexing
// is unchecked.
CStandAloneScreen::CStandAloneScreen(CGameApp& app, i32 surfaces, CTask::Handler eventProc)
    : m_App(app), m_Surfaces(static_cast<std::size_t>(surfaces)) {
  SetHandler(0, eventProc);
}

CStandAloneScreen::~CStandAloneScreen() {
  if (IsListed()) m_App.GetTaskManager()->RemoveTask(this);
}

bool CStandAloneScreen::IsListed() { return m_App.GetTaskManager()->Contains(this) != 0; }

void CStandAloneScreen::List() {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  m_WaitLink.SetWaiting(0);
  m_nState = kPageShown;
}

void CStandAloneScreen::Enter(i32 entries, i32 perPage) {
  List();
  m_nPage = 1;
  // Rounds up: with 6 per page, 12 entries give 11 / 6 + 1 = 2 pages and 13 give 3. No entries
  // still give one page; perPage must not be 0.
  m_nPages = (entries - 1) / perPage + 1;
  for (i32 s : {kSnapshot, kPage}) {
    m_Surfaces[s].Release();
    m_Surfaces[s].Create(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  m_App.EnableScreenCommands(true, false, false, false);
}

void CStandAloneScreen::LoadPicture(i32 s, const std::string& name) {
  m_Surfaces[s].Release();
  m_Surfaces[s].Load(name, &m_App.GetArchive(kArcPict));
}

void CStandAloneScreen::FadeToPage(u32 ms, bool skippable, CDirectDrawSurface* from) {
  CDirectDrawSurface* back = m_App.GetDraw()->GetBackSurface();
  // The fade needs a fixed starting picture, so the back surface is copied unless the caller
  // supplies another.
  CopyWhole(&m_Surfaces[kSnapshot], from ? from : back);
  m_App.CrossFade(&m_Surfaces[kSnapshot], &m_Surfaces[kPage], ms, skippable, m_WaitLink);
}

bool CStandAloneScreen::Waiting() {
  if (m_WaitLink.IsWoken()) {
    // Clearing both flags uses the wake up, so it cannot end a later wait.
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  return m_WaitLink.IsWaiting() != 0;
}

i32 CStandAloneScreen::MouseHit() const {
  const MousePos p = g_Mouse.GetPos();
  return HitTest(static_cast<i32>(p.x), static_cast<i32>(p.y));
}

void CStandAloneScreen::DrawPageButtons(CDirectDrawSurface* target, const PageButtons& b,
                                        i32 parts) {
  // The next button is the left half of the parts picture's strip and the previous one starts at
  // b.w; a single page shows neither.
  if (m_nPage < m_nPages) target->Blt(b.nextX, b.nextY, b.w, b.h, &m_Surfaces[parts], 0, 0, 1);
  if (m_nPage >= 2) {
    target->Blt(b.previousX, b.previousY, b.w, b.h, &m_Surfaces[parts], b.w, 0, 1);
  }
}

i32 CStandAloneScreen::HitPageButtons(i32 x, i32 y, const PageButtons& b) const {
  // Repeats the conditions of DrawPageButtons, so a button that is not drawn cannot be hit.
  if (m_nPage < m_nPages && InsideRect(x, y, b.nextX, b.nextY, b.nextX + b.w, b.nextY + b.h)) {
    return kNextPage;
  }
  if (m_nPage >= 2 &&
      InsideRect(x, y, b.previousX, b.previousY, b.previousX + b.w, b.previousY + b.h)) {
    return kPreviousPage;
  }
  return 0;
}

void CStandAloneScreen::Unlist() {
  SetKill(1);
  SetRemovePending(1);
  // Keeps the event handler idle until the task is removed, as its surfaces are released below.
  m_WaitLink.SetWaiting(1);
  m_nState = kClosed;
  for (CDirectDrawSurface& s : m_Surfaces) s.Release();
}

void CStandAloneScreen::CloseToTitle() {
  Unlist();
  m_WaitLink.WakeTarget();
  m_App.EnableScreenCommands(false, false, true, true);
}

u32 CStandAloneScreen::ConfirmReturnToTitle() {
  if (!IsListed()) return 0;
  // A yes only sets kClosing and leaves the closing to the event handler; the result 1 says that
  // the question was asked, not how it was answered.
  if (m_App.AskScreenReturnToTitle(this) == CConfirmDialog::kAnswerYes) m_nState = kClosing;
  return 1;
}
