#pragma once
// The step arithmetic of the transitions that run between two zoom scales (1024.0 = 100 %): the
// two quotients of the distance and the duration in floating point, and the scale reached after
// a number of steps.
#include "effects/transition.h"

class ScaleRange {
 public:
  // False (nothing to animate) when the scales are equal, or when either is not a finite
  // number (the range would never reach its end). A negative scale draws the picture a half
  // turn round; 0.0 is a picture shrunk to nothing, which draws nothing.
  bool Start(u32 duration, float from, float to);
  // The scale after `steps`, never beyond `to`.
  float Value(u32 steps) const;
  u32 Steps() const { return m_Timer.Steps(); }
  u32 Elapsed() const { return m_Timer.Elapsed(); }
  i32 Direction() const { return m_nDirection; }
  float To() const { return m_fTo; }
  const StepTimer& Timer() const { return m_Timer; }

 private:
  StepTimer m_Timer;
  i32 m_nDirection = 0;  // 1 when the scale grows
  float m_fFrom = 0, m_fTo = 0;
};
