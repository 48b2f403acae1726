#pragma once
// The zoom: the new picture grows or shrinks about the screen's centre over what the screen
// showed, from one scale to another.
#include "effects/trans_scale_range.h"
#include "engine/direct_draw_surface.h"

class CTransZoom : public CTransition {
 public:
  using CTransition::CTransition;

  // Scales in 1/1024. 0 (nothing starts) when they are equal or one is below 0, else 1.
  int Start(u32 duration, float from, float to, CDirectDrawSurface* target,
            CDirectDrawSurface* source, i32 wake);

 protected:
  void Frame() override;
  void Finish() override;
  // A skip draws the last scale at once; the next frame ends.
  void OnSkipRequest() override;
  // The source at `scale` and `angle` over the work surface, which then goes to the target.
  void DrawScaled(float scale, u32 angle);
  // The range and the work surface holding what the screen showed.
  bool Prepare(u32 duration, float from, float to, CDirectDrawSurface* target,
               CDirectDrawSurface* source);

  ScaleRange m_Range;
  CDirectDrawSurface m_Work;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
};

// The zoom that turns as it goes: the angle follows the scale's whole part.
class CTransZoomR : public CTransZoom {
 public:
  using CTransZoom::CTransZoom;

 protected:
  void Frame() override;
  // The last scale upright, then the end.
  void Finish() override;
  void OnSkipRequest() override {}
};
