#include "engine/pixel/blend_tables.h"

#include "platform/surface.h"

namespace {

// ⌊a × b / 255⌋ at [b][a] (transposed: at [a][b]), and b less it at [b][a].
enum class Table { kMul, kMul8, kInv };

constexpr void Fill(std::array<u8, 65536>& t, Table which) {
  for (u32 a = 0; a < 256; ++a) {
    for (u32 b = 0; b < 256; ++b) {
      const u32 mul = a * b / 255;
      u32 inv = (255 - a) * b / 255;
      if (inv + mul != b) ++inv;
      if (which == Table::kMul8) {
        t[a * 256 + b] = static_cast<u8>(mul);
      } else {
        t[b * 256 + a] = static_cast<u8>(which == Table::kMul ? mul : inv);
      }
    }
  }
}

constexpr std::array<u8, 65536> Built(Table which) {
  std::array<u8, 65536> t{};
  Fill(t, which);
  return t;
}

// -1: ask the processor; 0 or 1: forced by a test.
int g_forcedMMX = -1;

}  // namespace

// Built by the compiler: the tables are ready before any picture exists, and a program that draws
// nothing (setup) neither computes them at its start nor touches their pages.
constinit std::array<u8, 65536> g_BlendMul = Built(Table::kMul);
constinit std::array<u8, 65536> g_BlendMul8 = Built(Table::kMul8);
constinit std::array<u8, 65536> g_BlendInv = Built(Table::kInv);
u32 g_MMX = 0;

// The application's own call rebuilds the same values.
void InitBlendTables() {
  Fill(g_BlendMul, Table::kMul);
  Fill(g_BlendMul8, Table::kMul8);
  Fill(g_BlendInv, Table::kInv);
}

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
