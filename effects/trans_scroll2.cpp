/*
 * Composes the background and the character in a work surface and copies it over whole, so a
 * half-composed view does not reach the target. The inherited Frame and Finish do the panning and
 * call DrawView.
 */
#include "effects/trans_scroll2.h"

#include "effects/trans_cross.h"

int CTransScroll2::Start(u32 duration, i32 x0, i32 y0, i32 x1, i32 y1, CDirectDrawSurface* target,
                         CDirectDrawSurface* background, i32 wake, i32 cx, i32 cy,
                         CDirectDrawSurface* character, CDirectDrawSurface* keep) {
  // A refused pan returns before the work surface or the character is touched.
  if (!Prepare(duration, x0, y0, x1, y1, target, background, keep)) return 0;
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  m_nCX = cx;
  m_nCY = cy;
  m_pCharacter = character;
  Begin(wake);
  return 1;
}

void CTransScroll2::DrawView(CDirectDrawSurface* into, i32 x, i32 y) {
  m_Work.Blt(0, 0, ScreenWidth(), ScreenHeight(), Source(), x, y, 0);
  if (m_pCharacter) {
    m_Work.Blt(m_nCX, m_nCY, m_pCharacter->GetWidth(), m_pCharacter->GetHeight(), m_pCharacter, 0,
               0, 2);
  }
  CopyWhole(into, &m_Work);
}
