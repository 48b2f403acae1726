/*
 * Blends the old picture into the new through a byte mask that is rebuilt each frame from the
 * elapsed time. Start makes sure the mask exists before Begin; Frame turns the time into a
 * progress value, has BuildMask fill the mask and mixes both pictures through it. The offset
 * BuildMask returns is also the end signal: unless skipped, a run lasts until it reaches 1023.
 */
#include "effects/trans_circle.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/direct_draw_surface.h"
#include "engine/math_tables.h"

namespace {
constexpr i32 kBlock = 4;
constexpr i32 kLastOffset = 1023;
constexpr u32 kProgressBits = 0x3FFFFF;  // the low 22 bits of the progress
}  // namespace

int CTransCircle::Start(u32 duration, i32 variant, CDirectDrawSurface* target,
                        CDirectDrawSurface* old, CDirectDrawSurface* next, i32 wake) {
  m_Timer.Start(duration, 1);
  if (m_Mask.empty()) {
    try {
      m_Mask.resize(static_cast<std::size_t>(ScreenWidth()) * ScreenHeight());
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  m_nVariant = variant == 1 ? 1 : 0;
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  Begin(wake);
  return 1;
}

i32 CTransCircle::TableAt(const i16* table, i32 x, i32 y) {
  const i32 tw = g_MathTables.Width(), th = g_MathTables.Height();
  return table && x < tw && y < th ? table[static_cast<std::size_t>(y) * tw + x] : 0;
}

i32 CTransCircle::BuildMask(u32 p) {
  i32 offset;
  const i16* table;
  if (m_nVariant == 0) {
    offset = static_cast<i32>(std::min<u32>(p, kLastOffset));
    table = g_MathTables.T5();
  } else {
    // The sweep starts at -512 and needs p = 1535 to reach 1023, so it takes about one and a half
    // durations, where variant 0 takes one.
    offset = static_cast<i32>(p) - 512;
    if (offset >= 1024) offset = kLastOffset;
    table = g_MathTables.T1();
  }
  const u8* ramp = g_MathTables.Ramp();
  const i32 w = ScreenWidth(), h = ScreenHeight();
  for (i32 y = 0; y < h; y += kBlock) {
    u8* row = m_Mask.data() + static_cast<std::size_t>(y) * w;
    for (i32 x = 0; x < w; x += kBlock) {
      i32 v = TableAt(table, x, y) + offset;
      // Keeps blocks the sweep has not reached at entry 0; otherwise the unsigned test below would
      // send their negative sums to 1023.
      if (m_nVariant == 1 && v < 1) v = 0;
      // Below 0, taken as unsigned, is beyond the table as well.
      if (static_cast<u32>(v) >= 1024) v = kLastOffset;
      const u8 level = ramp ? ramp[static_cast<std::size_t>(v) * 1024] : 0;
      std::memset(row + x, level, std::min(kBlock, w - x));
    }
    for (i32 r = 1; r < kBlock && y + r < h; ++r) std::memcpy(row + r * w, row, w);
  }
  return offset;
}

void CTransCircle::Frame() {
  const u32 p = (m_Timer.Elapsed() * 1024u / m_Timer.duration) & kProgressBits;
  const i32 offset = BuildMask(p);
  m_pTarget->MaskBlend(m_pOld, m_pNew, m_Mask.data());
  if (offset == kLastOffset) End();
}

void CTransCircle::Finish() {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  End();
}
