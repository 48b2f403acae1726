#include "effects/trans_water.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/trans_pixel_kernel.h"

namespace {
constexpr u32 kLastLevel = 255;
// Ripple phase: one step back every 10 ms.
i32 RipplePhase(u32 elapsed) { return static_cast<i32>(elapsed * -0.1); }
}  // namespace

CTransWater::CTransWater(const TransitionEnv& env) : CTransition(env) {
  for (i32 i = 0; i < 1024; ++i) {
    m_Sine[i] = static_cast<i32>((std::sin(i * std::numbers::pi / 512) + 1.0) * 127.0);
  }
  for (i32 s = 0; s < 256; ++s) {
    for (i32 a = 0; a < 256; ++a) m_Offset[s][a] = a * (s - 128) / 255;
  }
  const i32 w = ScreenWidth(), h = ScreenHeight();
  m_nMapWidth = w / 2;
  m_Distance = BlockDistanceMap(w, h, [](double r) { return static_cast<i32>(r * 0.5) * 32; });
}

int CTransWater::StartTransition(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
                                 CDirectDrawSurface* next, i32 mode, i32 wake) {
  m_Timer.Start(duration, 256);
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  m_pSource = &m_Work;
  m_byMode = static_cast<u8>(mode + 1);
  m_cPhase = 0;
  Begin(wake);
  return 1;
}

int CTransWater::StartEffect(u32 duration, i32 strength, CDirectDrawSurface* target,
                             CDirectDrawSurface* source, i32 wake) {
  m_Timer.Start(duration, 1);
  m_pTarget = target;
  m_pSource = source;
  m_byMode = 0;
  // The strength picks a column of the offsets: one outside them would read past the table.
  m_nStrength = std::clamp(strength, 0, 255);
  Begin(wake);
  return 1;
}

void CTransWater::Ripple(CDirectDrawSurface* source, i32 strength, i32 q) {
  const i32 w = ScreenWidth(), h = ScreenHeight();
  RunPixelKernel(source, m_pTarget, [&](auto bytes, const PixelView& s, const PixelView& t) {
    constexpr int B = decltype(bytes)::value;
    if (std::min(s.width, t.width) < w || std::min(s.height, t.height) < h || w < 2) return;
    for (i32 y = 0; y + 1 < h; y += 2) {
      const i32* ring = &m_Distance[static_cast<std::size_t>(y / 2) * m_nMapWidth];
      for (i32 x = 0; x + 1 < w; x += 2) {
        const i32 sine = m_Sine[(ring[x / 2] + q) & 1023];
        const i32 sx = std::clamp(x + m_Offset[sine][strength], 0, w - 2);
        CopyBlock<B>(s, sx, y, t, x, y);
      }
    }
  });
}

void CTransWater::Frame() {
  if (m_byMode == 0) {
    const u32 elapsed = m_Timer.Elapsed();
    Ripple(m_pSource, m_nStrength, RipplePhase(elapsed));
    if (elapsed > m_Timer.duration) End();
    return;
  }
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return;
  const u32 level = m_Timer.Level(steps, kLastLevel);
  i32 out[4];
  m_Work.BlendBlt(out, m_pOld, 0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0,
                  static_cast<u8>(level));
  const i32 strength = static_cast<i32>(level < 128 ? 2 * level : 2 * (kLastLevel - level));
  Ripple(m_pSource, strength, RipplePhase(m_Timer.Elapsed()));
  if (level == kLastLevel) Finish();
}

// The effect's last rippled frame stays until the scene is drawn again. The transition's last
// frame is the new picture: a skipped one would otherwise leave a half-faded ripple on the
// screen, so it shows the new picture as a completed one does.
void CTransWater::Finish() {
  if (m_byMode != 0) m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  m_Work.Release();
  End();
}
