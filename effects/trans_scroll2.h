#pragma once
// The pan with a character: the background moves as in the plain pan while a character picture
// stays at one place of the screen.
#include "effects/trans_scroll.h"
#include "engine/direct_draw_surface.h"

class CTransScroll2 : public CTransScroll {
 public:
  using CTransScroll::CTransScroll;

  // As the plain pan, with the character drawn at (cx, cy) of the screen through its alpha
  // plane. 0 (nothing starts) when the offsets are equal, else 1.
  int Start(u32 duration, i32 x0, i32 y0, i32 x1, i32 y1, CDirectDrawSurface* target,
            CDirectDrawSurface* background, i32 wake, i32 cx, i32 cy, CDirectDrawSurface* character,
            CDirectDrawSurface* keep);

 protected:
  // The background and the character into the work surface, which then goes to `into`.
  void DrawView(CDirectDrawSurface* into, i32 x, i32 y) override;
  void ReleaseWork() override { m_Work.Release(); }

 private:
  CDirectDrawSurface* m_pCharacter = nullptr;
  CDirectDrawSurface m_Work;
  i32 m_nCX = 0, m_nCY = 0;
};
