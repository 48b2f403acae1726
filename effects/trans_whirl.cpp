#include "effects/trans_whirl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/trans_pixel_kernel.h"
#include "effects/trans_whirl_row.h"
#include "engine/pixel/blit_kernels.h"

namespace {
constexpr u32 kLastLevel = 255;
// How many blocks ahead the copies fetch their source rows: the reads scatter with the angle,
// and a block's copy is too short to hide a miss on its own.
constexpr i32 kFetchAhead = 8;

// A coordinate moved back inside 1 … size − 2 by one wrap, as the kernel does; `last` is the
// first value that wraps down (size − 2, or size − 1 for the three-byte kernel's rows). Never
// outside the picture, even where one wrap is not enough.
i32 Wrap(i32 v, i32 size, i32 last) {
  if (v < 1) v += size - 2;
  if (v >= last) v -= size - 2;
  return std::clamp(v, 0, size - 2);
}
}  // namespace

namespace whirl {
void ref::SourceOffsets(const Row& r, i32* out) {
  for (i32 i = 0; i < r.blocks; ++i) {
    const i32 cx = r.cx + 2 * i;
    // Only bits 8 to 17 of distance × p count, so the product may wrap in 32 bits.
    const i32 a = static_cast<i32>((static_cast<u32>(r.distance[i]) * r.p) >> 8) & 1023;
    const i32 S = r.sine[a], C = r.cosine[a];
    const i32 sx = cx * C / 1024 + r.cy * S / 1024 + r.width / 2;
    const i32 sy = r.cy * C / 1024 - cx * S / 1024 + r.height / 2;
    out[i] = Wrap(sy, r.height, r.lastRow) * r.pitch + Wrap(sx, r.width, r.width - 2) * r.bytes;
  }
}

void SourceOffsets(const Row& r, i32* out) {
  blit::Widest(avx2::SourceOffsets, ref::SourceOffsets, ref::SourceOffsets)(r, out);
}
}  // namespace whirl

CTransWhirl::CTransWhirl(const TransitionEnv& env) : CTransition(env) {
  for (i32 i = 0; i < 1024; ++i) {
    m_Sine[i] = static_cast<i32>(std::sin(i * std::numbers::pi / 512) * 1024);
    m_Cosine[i] = static_cast<i32>(std::cos(i * std::numbers::pi / 512) * 1024);
  }
  const i32 w = ScreenWidth(), h = ScreenHeight();
  m_nBlockColumns = w / 2;
  m_nBlockRows = h / 2;
  m_Distance = BlockDistanceMap(w, h, [](double r) { return static_cast<i32>(r); });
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
    if (wo < 3 || ho < 3) return;
    const i32 blocks = std::min(std::min(wo, t.width) / 2, m_nBlockColumns);
    const i32 rows = std::min(std::min(ho, t.height) / 2, m_nBlockRows);
    // The tail stays 0: the fetches past the row's end touch the picture's first pixel.
    m_Offsets.assign(static_cast<std::size_t>(blocks) + kFetchAhead, 0);
    whirl::Row r{nullptr,
                 blocks,
                 p,
                 -(wo / 2),
                 0,
                 wo,
                 ho,
                 B == 3 ? ho - 1 : ho - 2,
                 s.pitch,
                 B,
                 m_Sine.data(),
                 m_Cosine.data()};
    for (i32 j = 0; j < rows; ++j) {
      r.distance = &m_Distance[static_cast<std::size_t>(j) * m_nBlockColumns];
      r.cy = 2 * j - ho / 2;
      whirl::SourceOffsets(r, m_Offsets.data());
      u8* top = t.Row(2 * j);
      u8* bottom = t.Row(2 * j + 1);
      for (i32 i = 0; i < blocks; ++i) {
        const u8* ahead = s.bits + m_Offsets[i + kFetchAhead];
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + s.pitch);
        const u8* from = s.bits + m_Offsets[i];
        std::memcpy(top + 2 * B * i, from, 2 * B);
        std::memcpy(bottom + 2 * B * i, from + s.pitch, 2 * B);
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
