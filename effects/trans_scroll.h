#pragma once
// The pan: the visible window of a picture larger than the screen moves in a straight line from
// one offset to another.
#include "effects/transition.h"

class CDirectDrawSurface;

class CTransScroll : public CTransition {
 public:
  using CTransition::CTransition;

  // Offsets into the source picture. `keep` (null: none) receives the end view too, so that the
  // in-game screen goes on showing it. 0 (nothing starts) when the offsets are equal, else 1.
  int Start(u32 duration, i32 x0, i32 y0, i32 x1, i32 y1, CDirectDrawSurface* target,
            CDirectDrawSurface* source, i32 wake, CDirectDrawSurface* keep);
  u32 GetDistance() const { return m_dwDistance; }
  // The view d pixels along the line, at most the distance.
  void ViewAt(u32 d, i32* x, i32* y) const;

 protected:
  // Stores the line and its timing; false when there is no distance to pan.
  bool Prepare(u32 duration, i32 x0, i32 y0, i32 x1, i32 y1, CDirectDrawSurface* target,
               CDirectDrawSurface* source, CDirectDrawSurface* keep);
  void Frame() override;
  void Finish() override;
  // The view at (x, y) drawn into `into`, the whole screen.
  virtual void DrawView(CDirectDrawSurface* into, i32 x, i32 y);
  // What a run made for itself, released at its end.
  virtual void ReleaseWork() {}

  CDirectDrawSurface* Source() const { return m_pSource; }

 private:
  i32 m_nX0 = 0, m_nY0 = 0, m_nX1 = 0, m_nY1 = 0;
  StepTimer m_Timer;  // levels per step count pixels
  u32 m_dwDistance = 0;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  double m_dAngle = 0;
  i32 m_nSignX = 1, m_nSignY = 1;
  CDirectDrawSurface* m_pKeep = nullptr;
};
