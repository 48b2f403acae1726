/*
 * Moves particles under gravity, wind and damping, projects them to the screen and adds a flake
 * picture there. Start loads the flake and stills the wind before the particles are finished, and
 * each particle then runs Drift from handler 0 and draws from handler 1 with the point and size
 * that Drift left. Leaves reuse the same drift with their own gravity and drawing.
 */
#include "effects/snow_effect.h"

#include <algorithm>

namespace {
constexpr u32 kSnowInterval = 32;
constexpr float kSnowGravity = 0.0012f;
constexpr float kJitter = 0.002f;
constexpr float kDamping = 0.97f;
}  // namespace

CSnowEffect::CSnowEffect(const WeatherEnv& env) : CSnowEffect(env, "CSnowEffect") {}

CSnowEffect::CSnowEffect(const WeatherEnv& env, const char* name)
    : CWeatherEffect(env, name, kSnowInterval) {}

void CSnowEffect::Start(i32 count, CDirectDrawSurface* background, const std::string& picture,
                        CPlane8* mask, float depthLimit) {
  if (!BeginStart(count, background, mask, depthLimit)) return;
  m_Flake.Load(picture, Env().pict);
  CalmWind();
  FinishStart();
}

std::unique_ptr<CTask> CSnowEffect::NewParticle() {
  // The flakes get the wind's address, so SetWind also acts on those already falling.
  return std::make_unique<CSnowParticle>(Context(), &m_Flake, &m_vWind);
}

CDriftingParticle::CDriftingParticle(const char* name, const ParticleContext& c,
                                     const CVector3* wind)
    : CWeatherParticle(name, c),
      m_fHalfWidth(c.world->x * 0.5f),
      m_fHalfDepth(c.world->z * 0.5f),
      m_pWind(wind) {}

void CDriftingParticle::Spawn() {
  m_nVisible = 0;
  m_nScreenX = m_nScreenY = m_nSize = 0;
  m_vA = {0.0f, 0.0f, 0.01f};
  RandomPosition();
  m_vVelocity.Zero();
}

void CDriftingParticle::Drift(float gravity) {
  CVector3& v = m_vVelocity;
  CVector3& p = m_vPosition;
  v.y -= gravity;
  // A wind with a vertical part only stirs the particles; it does not push them up or down.
  if (m_pWind->y != 0.0f) {
    v.x += RandomUnit() * kJitter;
    v.y += RandomUnit() * kJitter;
    v.z += RandomUnit() * kJitter;
  }
  v.x += m_pWind->x;
  v.z += m_pWind->z;
  // Damping makes the speed level off at 0.97 / 0.03, about 32 times what each update adds. Snow's
  // gravity of 0.0012 settles near 0.039 units per update, and a wind of 0.001 near 0.032.
  v.x *= kDamping;
  v.y *= kDamping;
  v.z *= kDamping;
  p.x += v.x;
  p.y += v.y;
  p.z += v.z;
  // Spawn hides the particle, but Project below still runs on the new position and may show it at
  // once.
  if (p.y < Floor()) Spawn();
  // Wrapping lands exactly on the opposite edge, and the strict comparisons keep the second pair
  // of tests from sending it back: with a half width of 5, -5.1 becomes 5 and stays there.
  if (p.x < -m_fHalfWidth) p.x = m_fHalfWidth;
  if (p.z < -m_fHalfDepth) p.z = m_fHalfDepth;
  if (p.x > m_fHalfWidth) p.x = -m_fHalfWidth;
  if (p.z > m_fHalfDepth) p.z = -m_fHalfDepth;
  Project();
}

// Behind the camera, or too near its plane to land on a pixel: not shown.
void CDriftingParticle::Project() {
  const CVector3 a = TransformVector(m_vA, Placement());
  const float k = kFocalLength / a.z;
  const float x = a.x * k + static_cast<float>(Cx());
  const float y = static_cast<float>(Cy()) - a.y * k;
  // The negated test refuses NaN as well as negative values. It must precede the casts, because
  // converting a float outside the i32 range is undefined.
  if (!(k >= 0.0f) || !Drawable(k) || !Drawable(x) || !Drawable(y)) {
    m_nVisible = 0;
    return;
  }
  m_nScreenX = static_cast<i32>(x);
  m_nScreenY = static_cast<i32>(y);
  m_nSize = static_cast<i32>(k);
  m_nVisible = 1;
}

// A size of 60 gives 10 pixels; sizes below 18 all give 2.
i32 CDriftingParticle::Side() const { return std::max(m_nSize / 6, 2); }

CSnowParticle::CSnowParticle(const ParticleContext& c, CDirectDrawSurface* flake,
                             const CVector3* wind)
    : CDriftingParticle("snow", c, wind), m_pFlake(flake) {
  SetHandler(0, static_cast<CTask::Handler>(&CSnowParticle::EventProc));
  SetHandler(1, static_cast<CTask::Handler>(&CSnowParticle::EventProc1));
  Spawn();
}

void CSnowParticle::EventProc() { Drift(kSnowGravity); }

void CSnowParticle::EventProc1() {
  if (!m_nVisible) return;
  const i32 d = Side();
  if (Near()) {
    Target()->AddBlt(ScreenX(), ScreenY(), d, d, m_pFlake);
  } else {
    Target()->AddBltEx(ScreenX(), ScreenY(), d, d, m_pFlake, Mask());
  }
}
