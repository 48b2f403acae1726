#include "effects/trans_whirl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/trans_pixel_kernel.h"

namespace {
constexpr u32 kLastLevel = 255;

// A coordinate moved back inside 1 … size − 2 by one wrap, as the kernel does; `last` is the
// first value that wraps down (size − 2, or size − 1 for the three-byte kernel's rows). Never
// outside the picture, even where one wrap is not enough.
i32 Wrap(i32 v, i32 size, i32 last) {
  if (v < 1) v += size - 2;
  if (v >= last) v -= size - 2;
  return std::clamp(v, 0, size - 2);
}
}  // namespace

CTransWhirl::CTransWhirl(const TransitionEnv& env) : CTransition(env) {
  for (i32 i = 0; i < 1024; ++i) {
    m_Sine[i] = static_cast<i32>(std::sin(i * std::numbers::pi / 512) * 1024);
    m_Cosine[i] = static_cast<i32>(std::cos(i * std::numbers::pi / 512) * 1024);
  }
  const i32 w = ScreenWidth(), h = ScreenHeight();
  m_nMapWidth = w;
  m_Distance = DistanceMap(w, h, [](double r) { return static_cast<i32>(r); });
}

int CTransWhirl::Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
                       CDirectDrawSurface* next, i32 wake) {
  m_Timer.Start(duration, 1);
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  Begin(wake);
  return 1;
}

void CTransWhirl::Swirl(u32 p) {
  RunPixelKernel(m_pOld, &m_Work, [&](auto bytes, const PixelView& s, const PixelView& t) {
    constexpr int B = decltype(bytes)::value;
    // Over the old picture's size, as far as the work surface and the distance map reach.
    const i32 wo = s.width, ho = s.height;
    const i32 w = std::min({wo, t.width, m_nMapWidth});
    const i32 h =
        std::min({ho, t.height, static_cast<i32>(m_Distance.size() / std::max(m_nMapWidth, 1))});
    if (wo < 3 || ho < 3) return;
    const i32 lastRow = B == 3 ? ho - 1 : ho - 2;
    for (i32 y = 0; y + 1 < h; y += 2) {
      const i32 cy = y - ho / 2;
      for (i32 x = 0; x + 1 < w; x += 2) {
        const i32 cx = x - wo / 2;
        const i32 a =
            static_cast<i32>(i64{m_Distance[static_cast<std::size_t>(y) * m_nMapWidth + x]} * p /
                             256) &
            1023;
        const i32 S = m_Sine[a], C = m_Cosine[a];
        const i32 sx = cx * C / 1024 + cy * S / 1024 + wo / 2;
        const i32 sy = cy * C / 1024 - cx * S / 1024 + ho / 2;
        CopyBlock<B>(s, Wrap(sx, wo, wo - 2), Wrap(sy, ho, lastRow), t, x, y);
      }
    }
  });
}

void CTransWhirl::Frame() {
  const u32 p = m_Timer.Elapsed() * 1024u / m_Timer.duration;
  const u32 level = std::min(p / 4, kLastLevel);
  Swirl(p);
  i32 out[4];
  m_pTarget->BlendBlt(out, &m_Work, 0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0,
                      static_cast<u8>(level));
  if (level == kLastLevel) {
    m_Work.Release();
    End();
  }
}

void CTransWhirl::Finish() {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  m_Work.Release();
  End();
}
