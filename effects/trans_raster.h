#pragma once
// The raster: every line shifts sideways by a sine wave that grows on the old picture, stays
// while the two pictures cross-fade, and calms on the new one.
#include <array>

#include "effects/transition.h"
#include "engine/direct_draw_surface.h"

class CTransRaster : public CTransition {
 public:
  // Builds the shift table.
  explicit CTransRaster(const TransitionEnv& env);

  // The mode is the script's (2); the run is the same for any. Returns 1.
  int Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 mode, i32 wake);
  // shift[a][i] = sin(i × 2π / 256) × a, truncated.
  i16 Shift(i32 amplitude, i32 i) const { return m_Shift[amplitude & 255][i & 255]; }
  // Each line y of the target from the source rotated by Shift(amplitude, phase + y).
  void DrawLines(CDirectDrawSurface* source, i32 amplitude, u32 phase);

 protected:
  void Frame() override;
  void Finish() override;

 private:
  StepTimer m_Timer;  // one phase
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  CDirectDrawSurface m_Work;
  std::array<std::array<i16, 256>, 256> m_Shift;
  i32 m_nAmplitude = 0;
  u8 m_byMode = 0;
  i8 m_cPhase = 0;  // 0 grow, 2 cross-fade, 1 calm
};
