#include "effects/weather_effect.h"

#include <algorithm>

#include "effects/weather_particle.h"
#include "engine/direct_draw_surface.h"
#include "engine/time.h"
#include "platform/random.h"

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;

float Radians(i32 degrees) { return static_cast<float>(degrees * kRadiansPerDegree); }
}  // namespace

float RandomUnit() { return static_cast<float>(plat::Rand() - 16383) / 16383.0f; }

CWeatherEffect::CWeatherEffect(const WeatherEnv& env, const char* name, u32 interval)
    : m_Env(env), m_dwInterval(interval) {
  SetName(name);
  SetHandler(0, static_cast<CTask::Handler>(&CWeatherEffect::EventProc));
}

// The particles are owned: they go with the effect.
CWeatherEffect::~CWeatherEffect() { m_Particles.RemoveAll(); }

bool CWeatherEffect::BeginStart(i32 count, CDirectDrawSurface* background, CPlane8* mask,
                                float depthLimit) {
  m_nEnabled = 1;
  if (count < 1 || m_nRunning) return false;
  m_nRunning = 1;
  m_pBackground = background;
  m_fDepthLimit = depthLimit;
  m_pMask = mask;
  m_nCount = std::min(count, kMaxWeatherParticles);
  SetKill(0);
  m_Env.tasks->AddTask(this, TASK_PRIORITY_EFFECT);
  return true;
}

void CWeatherEffect::FinishStart() {
  AddParticles(m_nCount);
  UpdateView();
  m_dwLastUpdate = GetTime() + m_dwInterval;
}

void CWeatherEffect::AddParticles(i32 n) {
  for (i32 i = 0; i < n; ++i) {
    m_Particles.AddOwnedTask(NewParticle().release(), TASK_PRIORITY_NORMAL, 1);
  }
}

void CWeatherEffect::Stop() {
  if (!m_nRunning) return;
  SetKill(1);
  ReleasePictures();
  m_nRunning = 0;
  m_Particles.RemoveAll();
  m_Env.busy->Set(0);
  m_nSurplus = 0;
}

// The list always holds the count plus the surplus still to retire, so it never exceeds the
// bound: a stopped effect adds nothing (a later start would add its own beside them), a lower
// count adds to the surplus rather than forgetting what is still to go, and a higher count keeps
// particles of the surplus before it makes new ones.
void CWeatherEffect::SetCount(i32 count) {
  if (count < 1) return Stop();
  if (!m_nRunning) return;
  count = std::min(count, kMaxWeatherParticles);
  if (count > m_nCount) {
    const i32 kept = std::min(m_nSurplus, count - m_nCount);
    m_nSurplus -= kept;
    AddParticles(count - m_nCount - kept);
  } else {
    m_nSurplus += m_nCount - count;
  }
  m_nCount = count;
}

void CWeatherEffect::SetCameraPosition(float x, float y, float z) { m_vCameraPosition = {x, y, z}; }

void CWeatherEffect::SetCameraDirection(i32 x, i32 y, i32 z) {
  m_vCameraDirection = {Radians(x), Radians(y), Radians(z)};
}

void CWeatherEffect::UpdateView() {
  m_View.Identity();
  m_View.Translate(-m_vCameraPosition);
  m_View.RotateReverse(-m_vCameraDirection);
}

// The clock wraps after 49 days: the difference decides, not the sums.
bool CWeatherEffect::UpdateDue(u32 now) const {
  return static_cast<i32>(now - (m_dwLastUpdate + m_dwInterval)) >= 0;
}

void CWeatherEffect::EventProc() {
  if (!m_nRunning || m_nEnabled != 1) return;
  UpdateView();
  // The back surface as background would be copied onto itself, which changes nothing.
  if (!m_Env.busy->Get() && m_pBackground && m_pBackground != m_Env.back) {
    m_Env.back->Blt(0, 0, m_Env.back->GetWidth(), m_Env.back->GetHeight(), m_pBackground, 0, 0, 0);
  }
  const u32 now = GetTime();
  m_Particles.BeginFrame();
  if (UpdateDue(now)) {
    m_dwLastUpdate = now;
    m_Particles.Run(0);
    m_Particles.Run(1);
    m_Particles.EndFrame();
    RetireSurplus();
  } else {
    m_Particles.Run(1);
    m_Particles.EndFrame();
  }
}

// Only invisible particles leave, so lowering the count never makes a shown one vanish.
void CWeatherEffect::RetireSurplus() {
  for (CTask* t = m_Particles.GetHead()->GetNext(); m_nSurplus > 0 && t->GetNext();
       t = t->GetNext()) {
    if (t->GetPriority() != TASK_PRIORITY_NORMAL) continue;
    if (static_cast<CWeatherParticle*>(t)->IsVisible()) continue;
    t->SetKill(1);
    --m_nSurplus;
  }
}
