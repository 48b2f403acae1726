/*
 * Moves a screen-sized window over the source along a line whose length in pixels is also the
 * timer's level count. Prepare stores the line, Frame turns the steps into a distance, ViewAt
 * turns that into an offset, and DrawView puts the view on the target. Start calls Begin only if
 * Prepare accepts the offsets.
 */
#include "effects/trans_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/direct_draw_surface.h"

int CTransScroll::Start(u32 duration, i32 x0, i32 y0, i32 x1, i32 y1, CDirectDrawSurface* target,
                        CDirectDrawSurface* source, i32 wake, CDirectDrawSurface* keep) {
  if (!Prepare(duration, x0, y0, x1, y1, target, source, keep)) return 0;
  Begin(wake);
  return 1;
}

bool CTransScroll::Prepare(u32 duration, i32 x0, i32 y0, i32 x1, i32 y1, CDirectDrawSurface* target,
                           CDirectDrawSurface* source, CDirectDrawSurface* keep) {
  const double dx = std::abs(static_cast<double>(x0) - x1);
  const double dy = std::abs(static_cast<double>(y0) - y1);
  // Offsets at the ends of the i32 range are farther apart than a u32 counts.
  const double distance =
      std::min(std::trunc(std::sqrt(dx * dx + dy * dy)), double{std::numeric_limits<u32>::max()});
  m_dwDistance = static_cast<u32>(distance);
  if (m_dwDistance == 0) return false;
  m_nX0 = x0, m_nY0 = y0, m_nX1 = x1, m_nY1 = y1;
  m_Timer.Start(duration, m_dwDistance);
  // With dx as the first argument the angle is measured from the y axis, so its sine is the share
  // of x and its cosine that of y. From (0, 0) to (300, 400) the distance is 500 and the shares
  // are 0.6 and 0.8.
  m_dAngle = std::atan2(dx, dy);
  m_nSignX = x0 <= x1 ? 1 : -1;
  m_nSignY = y0 <= y1 ? 1 : -1;
  m_pTarget = target;
  m_pSource = source;
  m_pKeep = keep;
  return true;
}

void CTransScroll::ViewAt(u32 d, i32* x, i32* y) const {
  // The stored end is exact, where the truncated sum below could land a pixel off.
  if (d > m_dwDistance) {
    *x = m_nX1, *y = m_nY1;
    return;
  }
  auto along = [d](i32 from, double share, i32 sign) {
    const double v = std::trunc(from + share * d * sign);
    return static_cast<i32>(
        std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  };
  *x = along(m_nX0, std::sin(m_dAngle), m_nSignX);
  *y = along(m_nY0, std::cos(m_dAngle), m_nSignY);
}

void CTransScroll::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return DrawView(m_pTarget, m_nX0, m_nY0);
  const u64 d = u64{m_Timer.levelsPerStep} * steps;
  i32 x, y;
  ViewAt(static_cast<u32>(std::min<u64>(d, u64{m_dwDistance} + 1)), &x, &y);
  DrawView(m_pTarget, x, y);
  if (d >= m_dwDistance) Finish();
}

void CTransScroll::Finish() {
  DrawView(m_pTarget, m_nX1, m_nY1);
  if (m_pKeep) DrawView(m_pKeep, m_nX1, m_nY1);
  End();
  // This comes last because the DrawView calls above may still need the work surface.
  ReleaseWork();
}

void CTransScroll::DrawView(CDirectDrawSurface* into, i32 x, i32 y) {
  into->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pSource, x, y, 0);
}
