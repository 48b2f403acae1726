#pragma once
// The particle tasks of the weather effects: each lives in its effect's task list, moves in
// handler 0 and draws itself onto the back surface in handler 1. A point in camera space lands
// at x = cx + X × 400 ÷ Z, y = cy − Y × 400 ÷ Z on the screen.
#include "effects/weather_effect.h"

class WeatherProbe;

inline constexpr float kFocalLength = 400.0f;
// Near the camera's plane X × 400 ÷ Z grows without bound (and is infinite at Z = 0); a point
// further than this from the screen is not drawn, so no pixel coordinate, side or scale can
// overflow.
inline constexpr float kScreenLimit = 16777216.0f;

// Whether a projected value can become a pixel coordinate: finite and within kScreenLimit.
bool Drawable(float v);

class CWeatherParticle : public CTask {
 public:
  i32 IsVisible() const { return m_nVisible; }

 protected:
  CWeatherParticle(const char* name, const ParticleContext& c);

  // position := (U × world x ÷ 2, world y + U × world y ÷ 2, U × world z ÷ 2), drawn in the
  // order x, y, z: above the box, from half to one and a half box heights up.
  void RandomPosition();
  // The particle's matrix: moved to its position, then the view.
  CMatrix4 Placement() const;

  const CVector3& World() const { return *m_pWorld; }
  float Floor() const { return m_fFloor; }
  CPlane8* Mask() const { return m_pMask; }
  CDirectDrawSurface* Target() const { return m_pTarget; }
  i32 Cx() const { return m_nCx; }
  i32 Cy() const { return m_nCy; }
  // Whether the particle lies in the near part of the world, drawn over everything; the far
  // part is drawn through the weather mask.
  bool Near() const { return m_vPosition.z < m_fDepthLimit; }

  CVector3 m_vPosition;
  i32 m_nVisible = 0;

 private:
  friend class WeatherProbe;

  const CVector3* m_pWorld;
  float m_fFloor;
  CPlane8* m_pMask;
  CDirectDrawSurface* m_pTarget;
  const CMatrix4* m_pView;
  i32 m_nCx;
  i32 m_nCy;
  float m_fDepthLimit;
};
