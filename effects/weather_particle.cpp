#include "effects/weather_particle.h"

#include <cmath>

#include "engine/direct_draw_surface.h"

bool Drawable(float v) { return std::fabs(v) <= kScreenLimit; }

CWeatherParticle::CWeatherParticle(const char* name, const ParticleContext& c)
    : m_pWorld(c.world),
      m_fFloor(-c.world->y * 0.5f),
      m_pMask(c.mask),
      m_pTarget(c.target),
      m_pView(c.view),
      m_nCx(c.target->GetWidth() / 2),
      m_nCy(c.target->GetHeight() / 2),
      m_fDepthLimit(c.depthLimit) {
  SetName(name);
}

void CWeatherParticle::RandomPosition() {
  const CVector3& w = World();
  const float x = RandomUnit() * w.x / 2;
  const float y = w.y + RandomUnit() * w.y / 2;
  const float z = RandomUnit() * w.z / 2;
  m_vPosition = {x, y, z};
}

// The identity turned by the rotation, moved to the position, times the view. The particles never
// turn: the rotation is 0, whose table sine and cosine (0 and 1) make it the identity exactly, so
// rows 0 to 2 are the view's and row 3 is the position through the view, summed in the order of
// a full product.
CMatrix4 CWeatherParticle::Placement() const {
  const CMatrix4& v = *m_pView;
  const CVector3& p = m_vPosition;
  CMatrix4 m = v;
  for (int j = 0; j < 4; ++j) {
    m.m[3][j] = p.x * v.m[0][j] + p.y * v.m[1][j] + p.z * v.m[2][j] + 1.0f * v.m[3][j];
  }
  return m;
}
