/*
 * Blends two pictures through a mask that is redrawn for each frame at the current scale. Start
 * sorts the pictures into outer and inner by the direction of the zoom, Frame builds the mask and
 * blends, and Finish copies the new picture whole and frees both masks.
 */
#include "effects/trans_alpha_c.h"

#include "effects/trans_cross.h"
#include "engine/direct_draw_surface.h"

int CTransAlphaC::Start(u32 duration, const char* picture, float from, float to,
                        CDirectDrawSurface* target, CDirectDrawSurface* old,
                        CDirectDrawSurface* next, i32 spin, i32 wake) {
  m_pTarget = target;
  m_MaskPicture.Free();
  m_MaskPicture.LoadFromFile(picture, Env().pict);
  if (!m_Range.Start(duration, from, to)) {
    // A refused start keeps no picture for a later run to find.
    m_MaskPicture.Free();
    return 0;
  }
  const bool growing = m_Range.Direction() == 1;
  m_pOuter = growing ? old : next;
  m_pInner = growing ? next : old;
  m_pNew = next;
  m_Mask.Free();
  m_Mask.Create(ScreenWidth(), ScreenHeight());
  m_nSpin = spin;
  Begin(wake);
  return 1;
}

void CTransAlphaC::BuildMask(float scale, u32 angle) {
  // Clears the previous frame's shape; pixels the zoomed picture does not reach stay 0 and show
  // the outer picture.
  m_Mask.Fill(0);
  const i32 pw = m_MaskPicture.GetWidth(), ph = m_MaskPicture.GetHeight();
  // The pivot falls on the screen's centre: on an 800-wide screen a 200-wide mask is placed at 300
  // with pivot 100.
  m_Mask.RotateBlt(ScreenWidth() / 2 - pw / 2, ScreenHeight() / 2 - ph / 2, pw / 2, ph / 2,
                   &m_MaskPicture, angle, scale);
}

void CTransAlphaC::Frame() {
  const u32 steps = m_Range.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pOuter);
  const u32 angle = m_nSpin ? m_Range.Elapsed() & 1023 : 0;
  const float value = m_Range.Value(steps);
  if (value == m_Range.To()) return Finish();
  BuildMask(value, angle);
  m_pTarget->MaskBlend(m_pOuter, m_pInner, m_Mask.GetPixels());
}

void CTransAlphaC::Finish() {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  m_Mask.Free();
  m_MaskPicture.Free();
  End();
}
