#pragma once
// The motion blur: the picture smears along x or y, each frame mixing it with itself shifted a
// little farther, up to a tenth of the screen.
#include <array>

#include "effects/transition.h"
#include "engine/dib.h"

class CDirectDrawSurface;

class CTransBlur2 : public CTransition {
 public:
  using CTransition::CTransition;

  // Axis 0 smears along x, any other value along y; `level` is the share of the shifted picture
  // in each mix. Returns 1.
  int Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* source, i32 axis,
            i32 level, i32 wake);
  // The largest shift: a tenth of the screen along the axis.
  u32 GetLargestShift() const { return m_dwLargest; }

 protected:
  void Frame() override;
  void Finish() override;

 private:
  StepTimer m_Timer;  // over ten times the duration, a step a pixel of shift
  i32 m_nAxis = 0;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  std::array<CDIB, 3> m_Bitmaps;  // A, B, C: their roles turn each frame
  i32 m_nPhase = 0;
  i32 m_nLevel = 0;
  u32 m_dwLargest = 0;
};
