#include "effects/rain_effect.h"

#include "engine/direct_draw_surface.h"
#include "platform/random.h"

namespace {
constexpr u32 kRainInterval = 64;
constexpr float kRainFall = 1.6f;
constexpr u8 kRainLight = 64;

// A point of camera space on the screen: false behind the camera, and where the point is too
// near the camera's plane to land on a pixel.
bool Project(const CVector3& p, i32 cx, i32 cy, i32* x, i32* y) {
  const float sx = static_cast<float>(cx) + p.x * kFocalLength / p.z;
  const float sy = static_cast<float>(cy) - p.y * kFocalLength / p.z;
  if (!(kFocalLength / p.z >= 0.0f) || !Drawable(sx) || !Drawable(sy)) return false;
  *x = static_cast<i32>(sx);
  *y = static_cast<i32>(sy);
  return true;
}
}  // namespace

CRainEffect::CRainEffect(const WeatherEnv& env)
    : CWeatherEffect(env, "CRainEffect", kRainInterval) {}

void CRainEffect::Start(i32 count, CDirectDrawSurface* background, CPlane8* mask,
                        float depthLimit) {
  if (!BeginStart(count, background, mask, depthLimit)) return;
  FinishStart();
}

std::unique_ptr<CTask> CRainEffect::NewParticle() { return std::make_unique<CRainDrop>(Context()); }

CRainDrop::CRainDrop(const ParticleContext& c) : CWeatherParticle("rain", c) {
  SetHandler(0, static_cast<CTask::Handler>(&CRainDrop::EventProc));
  SetHandler(1, static_cast<CTask::Handler>(&CRainDrop::EventProc1));
  Spawn();
}

// Drops start 5 to 15 units high, above the box.
void CRainDrop::Spawn() {
  m_nVisible = 0;
  m_nX0 = m_nY0 = m_nX1 = m_nY1 = 0;
  m_vA = {0.0f, 0.0f, 0.1f};
  const float length = 1.4f + static_cast<float>(plat::Rand()) / static_cast<float>(plat::kRandMax);
  m_vB = {0.0f, -length, 0.1f};
  RandomPosition();
}

void CRainDrop::EventProc() {
  const CMatrix4 m = Placement();
  const CVector3 a = TransformVector(m_vA, m);
  const CVector3 b = TransformVector(m_vB, m);
  i32 x0, y0, x1, y1;
  const bool shown = Project(a, Cx(), Cy(), &x0, &y0) && Project(b, Cx(), Cy(), &x1, &y1);
  // The streak is cut at the floor from the next update on.
  if (m_vPosition.y + m_vB.y < Floor()) m_vB.y = Floor() - m_vPosition.y;
  if (shown) {
    m_nX0 = x0, m_nY0 = y0, m_nX1 = x1, m_nY1 = y1;
  }
  m_nVisible = shown;
  m_vPosition.y -= kRainFall;
  if (m_vPosition.y < Floor()) Spawn();
}

void CRainDrop::EventProc1() {
  if (!m_nVisible) return;
  if (Near()) {
    Target()->DrawLine(m_nX0, m_nY0, m_nX1, m_nY1, kRainLight);
  } else {
    Target()->DrawMaskedLine(m_nX0, m_nY0, m_nX1, m_nY1, kRainLight, Mask());
  }
}
