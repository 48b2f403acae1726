#pragma once
// The mask zoom: a grey mask picture, zoomed about the screen's centre and optionally spinning,
// decides per pixel between the old and the new picture.
#include "effects/trans_scale_range.h"
#include "engine/pixel/plane8.h"

class CDirectDrawSurface;

class CTransAlphaC : public CTransition {
 public:
  using CTransition::CTransition;

  // The mask picture comes from the picture archive; scales in 1/1024. Growing, the new picture
  // shows where the mask is white; shrinking, the old one does. 0 (nothing starts) when the
  // scales are equal or one is below 0, else 1.
  int Start(u32 duration, const char* picture, float from, float to, CDirectDrawSurface* target,
            CDirectDrawSurface* old, CDirectDrawSurface* next, i32 spin, i32 wake);
  // The mask at `scale` turned by `angle`.
  void BuildMask(float scale, u32 angle);
  const CPlane8& GetMask() const { return m_Mask; }
  const CPlane8& GetMaskPicture() const { return m_MaskPicture; }

 protected:
  void Frame() override;
  void Finish() override;

 private:
  ScaleRange m_Range;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOuter = nullptr;
  CDirectDrawSurface* m_pInner = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  CPlane8 m_Mask;
  CPlane8 m_MaskPicture;
  i32 m_nSpin = 0;
};
