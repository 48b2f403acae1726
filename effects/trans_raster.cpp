/*
 * Ripples the old picture, then a cross-fade, then the new picture through one sine table, giving
 * each phase about a third of the run. Start makes the old picture the source; Frame sets the
 * amplitude for the phase, has DrawLines shift the lines of the source, and goes on to the next
 * phase at level 255. The phase numbers run 0, 2, 1, and Finish draws the new picture unshifted.
 */
#include "effects/trans_raster.h"

#include <algorithm>
#include <cmath>

#include "effects/trans_cross.h"
#include "effects/trans_pixel_kernel.h"

namespace {
constexpr u32 kLastLevel = 255;
constexpr float kWaveStep = 0.0245436728f;  // 2π / 256 in single precision
}  // namespace

CTransRaster::CTransRaster(const TransitionEnv& env) : CTransition(env) {
  // Each sine once: the amplitudes only scale it.
  std::array<double, 256> sine;
  for (i32 i = 0; i < 256; ++i) {
    sine[i] = std::sin(static_cast<double>(static_cast<float>(i) * kWaveStep));
  }
  for (i32 a = 0; a < 256; ++a) {
    // The cast truncates toward zero, so both half-waves match: a = 100 gives 38 at i = 16 and -38
    // at i = 240.
    for (i32 i = 0; i < 256; ++i) m_Shift[a][i] = static_cast<i16>(sine[i] * a);
  }
}

int CTransRaster::Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
                        CDirectDrawSurface* next, i32 mode, i32 wake) {
  m_Timer.Start(duration > 3 ? duration / 3 : 1, 256);
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  m_pSource = old;
  m_byMode = static_cast<u8>(mode + 1);
  m_cPhase = 0;
  Begin(wake);
  return 1;
}

void CTransRaster::DrawLines(CDirectDrawSurface* source, i32 amplitude, u32 phase) {
  const i32 w = ScreenWidth(), h = ScreenHeight();
  RunPixelKernel(source, m_pTarget, [&](auto bytes, const PixelView& s, const PixelView& t) {
    constexpr int B = decltype(bytes)::value;
    if (std::min(s.width, t.width) < w || std::min(s.height, t.height) < h) return;
    for (i32 y = 0; y < h; ++y) {
      // Rotated right by k pixels with wrap-around (left for a negative shift).
      const i32 k = ((Shift(amplitude, static_cast<i32>((phase + y) & 255)) % w) + w) % w;
      // For w = 800 and a shift of -3, k is 797: columns 3 to 799 land at 0, then columns 0 to 2
      // at 797.
      std::memcpy(t.At(0, y), s.At(w - k, y), static_cast<std::size_t>(k) * B);
      std::memcpy(t.At(k, y), s.At(0, y), static_cast<std::size_t>(w - k) * B);
    }
  });
}

void CTransRaster::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pOld);
  const u32 level = m_Timer.Level(steps, kLastLevel);
  if (m_cPhase == 0) {
    m_nAmplitude = static_cast<i32>(level);
  } else if (m_cPhase == 2) {
    i32 out[4];
    // The blend must come before DrawLines, whose source in this phase is the work surface.
    m_Work.BlendBlt(out, m_pOld, 0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0,
                    static_cast<u8>(level));
    m_nAmplitude = 255;
  } else {
    m_nAmplitude = static_cast<i32>(kLastLevel - level);
  }
  DrawLines(m_pSource, m_nAmplitude, steps);
  if (level != kLastLevel) return;
  if (m_cPhase == 1) return Finish();
  // Both choices test the phase that just ended, so the source is picked before the phase changes.
  m_pSource = m_cPhase == 0 ? &m_Work : m_pNew;
  m_cPhase = m_cPhase == 0 ? 2 : 1;
  m_Timer.Restart();
}

void CTransRaster::Finish() {
  m_Work.Release();
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  End();
}
