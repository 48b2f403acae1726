#include "engine/pixel/blend_tables.h"

#include "platform/surface.h"

u8 g_BlendMul[65536];
u8 g_BlendMul8[65536];
u8 g_BlendInv[65536];
u32 g_MMX = 0;

namespace {
// -1: ask the processor; 0 or 1: forced by a test.
int g_forcedMMX = -1;
}  // namespace

void InitBlendTables() {
  for (u32 a = 0; a < 256; ++a) {
    for (u32 b = 0; b < 256; ++b) {
      const u32 mul = a * b / 255;
      g_BlendMul[b * 256 + a] = static_cast<u8>(mul);
      g_BlendMul8[a * 256 + b] = static_cast<u8>(mul);
      u32 inv = (255 - a) * b / 255;
      if (inv + mul != b) ++inv;
      g_BlendInv[b * 256 + a] = static_cast<u8>(inv);
    }
  }
}

namespace {

// The tables are ready before any picture exists; the application's own call rebuilds the same
// values.
const bool g_tablesBuilt = (InitBlendTables(), true);

}  // namespace

u32 IsMMX() { return g_MMX; }

u32 DetectMMX() {
  if (g_forcedMMX >= 0) return static_cast<u32>(g_forcedMMX);
  static const u32 cpu = plat::CpuHasMMX() ? 1 : 0;
  return cpu;
}

ScopedMMX::ScopedMMX(u32 value) : m_old(g_forcedMMX) {
  g_forcedMMX = value ? 1 : 0;
  g_MMX = DetectMMX();
}

ScopedMMX::~ScopedMMX() {
  g_forcedMMX = m_old;
  g_MMX = DetectMMX();
}
