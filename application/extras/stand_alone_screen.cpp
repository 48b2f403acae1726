/*
 * Carries a stand-alone screen from opening to closing. Enter lists it and makes the two surfaces
 * that FadeToPage needs, the page buttons follow m_nPage and m_nPages, and CloseToTitle unlists it
 * and gives the title its commands back.
 */
#include "application/extras/stand_alone_screen.h"

#include "application/game_app.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;

}  // namespace

void CStandAloneScreen::Show() {
  List();
  m_nState = kPageShown;
}

void CStandAloneScreen::Enter(i32 entries, i32 perPage) {
  Show();
  m_nPage = 1;
  // Rounds up: 14 entries at 14 a page give 1 page, 15 give 2, and 0 still give 1.
  m_nPages = (entries - 1) / perPage + 1;
  for (i32 s : {kSnapshot, kPage}) {
    m_Surfaces[s].Release();
    m_Surfaces[s].Create(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  m_App.EnableScreenCommands(true, false, false, false);
}

void CStandAloneScreen::FadeToPage(u32 ms, bool skippable, CDirectDrawSurface* from) {
  CDirectDrawSurface* back = m_App.GetDraw()->GetBackSurface();
  // The fade draws on the back surface, so its starting picture must be a copy.
  CopyWhole(&m_Surfaces[kSnapshot], from ? from : back);
  m_App.CrossFade(&m_Surfaces[kSnapshot], &m_Surfaces[kPage], ms, skippable, m_WaitLink);
}

void CStandAloneScreen::DrawPageButtons(CDirectDrawSurface* target, const PageButtons& b,
                                        i32 parts) {
  if (m_nPage < m_nPages) target->Blt(b.nextX, b.nextY, b.w, b.h, &m_Surfaces[parts], 0, 0, 1);
  if (m_nPage >= 2) {
    target->Blt(b.previousX, b.previousY, b.w, b.h, &m_Surfaces[parts], b.w, 0, 1);
  }
}

i32 CStandAloneScreen::HitPageButtons(i32 x, i32 y, const PageButtons& b) const {
  if (m_nPage < m_nPages && InsideRect(x, y, b.nextX, b.nextY, b.nextX + b.w, b.nextY + b.h)) {
    return kNextPage;
  }
  if (m_nPage >= 2 &&
      InsideRect(x, y, b.previousX, b.previousY, b.previousX + b.w, b.previousY + b.h)) {
    return kPreviousPage;
  }
  return 0;
}

void CStandAloneScreen::CloseToTitle() {
  Unlist();
  m_WaitLink.WakeTarget();
  m_App.EnableScreenCommands(false, false, true, true);
}

u32 CStandAloneScreen::ConfirmReturnToTitle() {
  if (!IsListed()) return 0;
  // Only the state changes here; the screen's own frame handler does the closing.
  if (m_App.AskScreenReturnToTitle(this) == CConfirmDialog::kAnswerYes) m_nState = kClosing;
  return 1;
}
