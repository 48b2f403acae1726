#pragma once
// The blend tables every drawing operation shares (exact ⌊x × y / 255⌋ and its complement) and
// the processor flag that selects the MMX arithmetic of the blits.
#include <array>

#include "platform/types.h"

// Index [x][y] = x × 256 + y.
extern std::array<u8, 65536> g_BlendMul;   // ⌊x × y / 255⌋
extern std::array<u8, 65536> g_BlendMul8;  // the same values, for the bilinear sampler
extern std::array<u8, 65536> g_BlendInv;   // x − ⌊x × y / 255⌋
extern u32 g_MMX;

void InitBlendTables();
u32 IsMMX();

// The value every CDIB constructor writes into g_MMX: the processor's MMX flag, or the value a
// test forced with ScopedMMX.
u32 DetectMMX();

class ScopedMMX {
 public:
  explicit ScopedMMX(u32 value);
  ~ScopedMMX();
  ScopedMMX(const ScopedMMX&) = delete;
  ScopedMMX& operator=(const ScopedMMX&) = delete;

 private:
  int m_old;
};

inline u8 BlendMul(u32 x, u32 y) { return g_BlendMul[x * 256 + y]; }
inline u8 BlendInv(u32 x, u32 y) { return g_BlendInv[x * 256 + y]; }
