#pragma once
// The zoom blur: each frame the source zoomed (and optionally turned) is mixed into an
// accumulated picture, so earlier frames trail behind.
#include <array>
#include <span>

#include "effects/trans_scale_range.h"
#include "engine/dib.h"

class CDirectDrawSurface;

class CTransBlur : public CTransition {
 public:
  using CTransition::CTransition;

  // Scales in 1/1024; `level` is the share of each new frame in the mix. 0 (nothing starts)
  // when the scales are equal or one is below 0, else 1.
  int Start(u32 duration, float from, float to, CDirectDrawSurface* target,
            CDirectDrawSurface* source, i32 level, i32 spin, i32 wake);

 protected:
  void Frame() override;
  void Finish() override;

 private:
  enum { kA, kB, kC, kD };
  ScaleRange m_Range;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  // A and B take turns as the accumulated picture; C is the zoomed frame; D keeps the source.
  std::array<CDIB, 4> m_Bitmaps;
  i32 m_nPhase = 0;
  i32 m_nSpin = 0;
  i32 m_nLevel = 0;
};

// Bitmaps of the screen's size holding a copy of `source`, or released.
void MakeBitmaps(std::span<CDIB> bitmaps, i32 w, i32 h, CDirectDrawSurface* source);
void ReleaseBitmaps(std::span<CDIB> bitmaps);
