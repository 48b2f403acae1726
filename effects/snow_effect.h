#pragma once
// Snow: flakes that drift down through the world box, pushed by a wind, each a small picture
// added onto the scene; they move once per interval (32 ms) and are drawn every frame. The
// falling leaves build on it.
#include <memory>
#include <string>

#include "effects/weather_effect.h"
#include "effects/weather_particle.h"
#include "engine/direct_draw_surface.h"

class CSnowEffect : public CWeatherEffect {
 public:
  explicit CSnowEffect(const WeatherEnv& env);

  // The executor gives 120 flakes, the back surface, the command's picture or "yuki.bmp", the
  // weather mask and 0.0. The wind starts still.
  void Start(i32 count, CDirectDrawSurface* background, const std::string& picture, CPlane8* mask,
             float depthLimit);
  void SetWind(float x, float y, float z) { m_vWind = {x, y, z}; }

 protected:
  CSnowEffect(const WeatherEnv& env, const char* name);

  const CVector3* Wind() const { return &m_vWind; }
  void CalmWind() { m_vWind.Zero(); }

 private:
  friend class WeatherProbe;

  std::unique_ptr<CTask> NewParticle() override;
  void ReleasePictures() override { m_Flake.Release(); }

  CVector3 m_vWind;
  CDirectDrawSurface m_Flake;  // held only while the snow runs
};

// A particle that drifts: gravity, the wind, damping, a wrap across the box's sides, and a
// projected point and size on the screen.
class CDriftingParticle : public CWeatherParticle {
 protected:
  CDriftingParticle(const char* name, const ParticleContext& c, const CVector3* wind);

  // Back above the box, at rest, not shown.
  void Spawn();
  // One update of the motion under `gravity` and the projection.
  void Drift(float gravity);
  // The drawn side in pixels: a sixth of the projected size, at least 2.
  i32 Side() const;
  i32 ScreenX() const { return m_nScreenX; }
  i32 ScreenY() const { return m_nScreenY; }

 private:
  friend class WeatherProbe;

  void Project();

  float m_fHalfWidth;
  float m_fHalfDepth;
  const CVector3* m_pWind;
  CVector3 m_vA;
  CVector3 m_vVelocity;
  i32 m_nScreenX = 0;
  i32 m_nScreenY = 0;
  i32 m_nSize = 0;
};

class CSnowParticle : public CDriftingParticle {
 public:
  CSnowParticle(const ParticleContext& c, CDirectDrawSurface* flake, const CVector3* wind);

 private:
  // Handler 0, once per interval.
  void EventProc();
  // Handler 1, every frame: the flake stretched over its square and added onto the scene.
  void EventProc1();

  CDirectDrawSurface* m_pFlake;
};
