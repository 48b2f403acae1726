#pragma once
// Rain: streaks that fall 1.6 units per update through the world box and are drawn as lines
// lit toward white; they move once per interval (64 ms) and are drawn every frame.
#include <memory>

#include "effects/weather_effect.h"
#include "effects/weather_particle.h"

class CRainEffect : public CWeatherEffect {
 public:
  explicit CRainEffect(const WeatherEnv& env);

  // The executor gives 120 drops, the back surface, the weather mask and 0.0.
  void Start(i32 count, CDirectDrawSurface* background, CPlane8* mask, float depthLimit);

 private:
  std::unique_ptr<CTask> NewParticle() override;
};

class CRainDrop : public CWeatherParticle {
 public:
  explicit CRainDrop(const ParticleContext& c);

 private:
  friend class WeatherProbe;

  void Spawn();
  // Handler 0, once per interval: the streak projected, cut at the floor, moved down.
  void EventProc();
  // Handler 1, every frame.
  void EventProc1();

  CVector3 m_vA;  // head and tail of the streak, relative to the position
  CVector3 m_vB;
  i32 m_nX0 = 0, m_nY0 = 0, m_nX1 = 0, m_nY1 = 0;
};
