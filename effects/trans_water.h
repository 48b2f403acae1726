#pragma once
// The ripples: rings travel out from the centre and move every 2 × 2 block sideways. As a
// transition the two pictures cross-fade while the ripples rise and fall; as an effect the scene
// ripples at one strength for a while.
#include <array>
#include <vector>

#include "effects/transition.h"
#include "engine/direct_draw_surface.h"

class CTransWater : public CTransition {
 public:
  // Builds the ripple sine, the offsets and the distance map of the screen.
  explicit CTransWater(const TransitionEnv& env);

  // The mode is the script's (3); the run is the same for any. Returns 1.
  int StartTransition(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
                      CDirectDrawSurface* next, i32 mode, i32 wake);
  // Strengths beyond 0 to 255 count as the nearer end. Returns 1.
  int StartEffect(u32 duration, i32 strength, CDirectDrawSurface* target,
                  CDirectDrawSurface* source, i32 wake);
  // The target from `source` through the ripples at `strength` and ripple phase q.
  void Ripple(CDirectDrawSurface* source, i32 strength, i32 q);
  i32 Sine(i32 i) const { return m_Sine[i & 1023]; }
  i32 Offset(i32 s, i32 a) const { return m_Offset[s & 255][a & 255]; }
  // The ring distance of the 2 × 2 block holding (x, y).
  i32 Distance(i32 x, i32 y) const {
    return m_Distance[static_cast<std::size_t>(y / 2) * m_nMapWidth + x / 2];
  }

 protected:
  void Frame() override;
  void Finish() override;

 private:
  StepTimer m_Timer;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  CDirectDrawSurface m_Work;
  std::array<i32, 1024> m_Sine;
  std::vector<i32> m_Distance;  // of each block's top-left pixel, block rows of the screen
  i32 m_nMapWidth = 0;          // blocks a row
  std::array<std::array<i32, 256>, 256> m_Offset;  // [sine value][strength]
  u8 m_byMode = 0;                                 // 0 the effect
  i8 m_cPhase = 0;
  i32 m_nStrength = 0;
};
