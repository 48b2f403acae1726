#include "effects/trans_blur2.h"

#include <algorithm>
#include <limits>

#include "effects/trans_blur.h"
#include "effects/trans_cross.h"
#include "engine/direct_draw_surface.h"

int CTransBlur2::Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* source,
                       i32 axis, i32 level, i32 wake) {
  // Ten times a duration near the top of the range would wrap to a short one: it stays long.
  const u64 tenfold = u64{NonZeroDuration(duration)} * 10;
  const u32 size = static_cast<u32>(axis == 0 ? ScreenWidth() : ScreenHeight());
  m_Timer.Start(static_cast<u32>(std::min<u64>(tenfold, std::numeric_limits<u32>::max())), size);
  m_dwLargest = size / 10;
  m_nPhase = 0;
  m_pTarget = target;
  m_pSource = source;
  MakeBitmaps(m_Bitmaps, ScreenWidth(), ScreenHeight(), source);
  m_nAxis = axis;
  m_nLevel = level;
  Begin(wake);
  return 1;
}

void CTransBlur2::Frame() {
  const u64 s = u64{m_Timer.Steps()} * m_Timer.levelsPerStep;
  if (s == 0) return CopyWhole(m_pTarget, m_pSource);
  if (s >= m_dwLargest) return Finish();
  const i32 shift = static_cast<i32>(s);
  const i32 dx = m_nAxis == 0 ? shift : 0, dy = m_nAxis == 0 ? 0 : shift;
  // Roles (P, Q, R) by phase: (A, B, C), (C, A, B), (B, C, A).
  static constexpr int kRoles[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  CDIB& p = m_Bitmaps[kRoles[m_nPhase][0]];
  CDIB& q = m_Bitmaps[kRoles[m_nPhase][1]];
  CDIB& r = m_Bitmaps[kRoles[m_nPhase][2]];
  const i32 w = ScreenWidth() - dx, h = ScreenHeight() - dy;
  const u8 level = static_cast<u8>(m_nLevel);
  i32 out[4];
  q.BlendBlt(out, &p, 0, 0, w, h, &r, dx, dy, level);
  r.BlendBlt(out, &q, dx, dy, w, h, &p, 0, 0, level);
  m_pTarget->CopyFromDIB(&r);
  m_nPhase = (m_nPhase + 1) % 3;
}

// The last mixed frame stays on the target.
void CTransBlur2::Finish() {
  ReleaseBitmaps(m_Bitmaps);
  End();
}
