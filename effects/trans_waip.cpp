#include "effects/trans_waip.h"

#include <algorithm>

#include "effects/trans_cross.h"

namespace {
constexpr i32 kStrip = 16;
constexpr i32 kLastStage = kStrip - 1;
}  // namespace

int CTransWaip::Start(u32 duration, i32 axis, i32 mode, CDirectDrawSurface* target,
                      CDirectDrawSurface* old, CDirectDrawSurface* next, i32 wake) {
  const i32 size = axis == 0 ? ScreenWidth() : ScreenHeight();
  // The front runs 16 strips past the far edge, so the last strip completes its stages.
  m_nTotal = (size + 256) / kStrip;
  m_Timer.Start(duration, static_cast<u32>(m_nTotal));
  m_nLast = 0;
  m_nAxis = axis;
  m_nMode = mode != 0 ? 1 : 0;
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  Begin(wake);
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  CopyWhole(&m_Work, old);
  return 1;
}

void CTransWaip::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pOld);
  const i32 front = static_cast<i32>(m_Timer.Level(steps, static_cast<u32>(m_nTotal)));
  // A frame that jumps several positions leaves each strip as drawing every position would:
  // a stage replaces the one before it, so a strip the front left behind in between needs only
  // its last stage, once, instead of up to sixteen full-screen passes in one frame.
  for (i32 strip = std::max(m_nLast - kLastStage, 0); strip < front - kLastStage; ++strip) {
    DrawStrip(strip, kLastStage);
  }
  DrawFront(front);
  CopyWhole(m_pTarget, &m_Work);
  if (front == m_nTotal) return Finish();
  m_nLast = front;
}

void CTransWaip::DrawFront(i32 p) {
  for (i32 k = 0; k <= kLastStage; ++k) DrawStrip(p - k, k);
}

void CTransWaip::DrawStrip(i32 strip, i32 k) {
  const i32 w = ScreenWidth(), h = ScreenHeight();
  const i32 pos = kStrip * strip;
  if (pos < 0 || pos >= (m_nAxis == 0 ? w : h)) return;
  if (m_nMode == 1) {
    // The first k + 1 lines of the strip, from its leading edge.
    if (m_nAxis == 0) {
      m_Work.Blt(pos, 0, k + 1, h, m_pNew, pos, 0, 0);
    } else {
      m_Work.Blt(0, pos, w, k + 1, m_pNew, 0, pos, 0);
    }
    return;
  }
  const u8 level = static_cast<u8>(15 + kStrip * k);
  i32 out[4];
  if (m_nAxis == 0) {
    m_Work.BlendBlt(out, m_pOld, pos, 0, kStrip, h, m_pNew, pos, 0, level);
  } else {
    m_Work.BlendBlt(out, m_pOld, 0, pos, w, kStrip, m_pNew, 0, pos, level);
  }
}

void CTransWaip::Finish() {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  End();
  m_Work.Release();
}
