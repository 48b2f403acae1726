#pragma once
// What rain, snow and falling leaves share: a task at the effect priority that holds its
// particles as owned tasks in a task list of its own, looks at them through a camera in a world
// box and lets them draw themselves onto the back surface.
#include <memory>

#include "effects/transition.h"
#include "engine/matrix4.h"
#include "engine/task.h"
#include "engine/task_manager.h"
#include "platform/types.h"

class CArcFile;
class CDirectDrawSurface;
class CPlane8;
class WeatherProbe;

// What the weather effects take from the application.
struct WeatherEnv {
  CTaskManager* tasks = nullptr;  // the application's task list
  CArcFile* pict = nullptr;       // Pict.arc
  TransitionBusyFlag* busy = nullptr;
  CDirectDrawSurface* back = nullptr;  // the back surface the particles draw on
};

// The most particles one effect keeps: a script's count beyond it would make a frame take
// seconds.
inline constexpr i32 kMaxWeatherParticles = 2000;

// (rand() − 16383) ÷ 16383 on the program's generator: −1.0 to just above 1.0.
float RandomUnit();

// What a particle is built with: where it draws, through which view and mask, and the world.
struct ParticleContext {
  CDirectDrawSurface* target;
  const CMatrix4* view;
  CPlane8* mask;
  float depthLimit;
  const CVector3* world;  // the world box's size x, y, z
};

class CWeatherEffect : public CTask {
 public:
  ~CWeatherEffect() override;

  // Kills the effect, releases its pictures, removes every particle and lowers the
  // transition-running flag; nothing when it is not running.
  void Stop();
  // Below 1 stops; above the count adds particles; below it retires the surplus as particles are
  // found invisible. The count is at most kMaxWeatherParticles.
  void SetCount(i32 count);
  void SetCameraPosition(float x, float y, float z);
  // Whole degrees, kept in radians.
  void SetCameraDirection(i32 x, i32 y, i32 z);
  void SetInterval(u32 ms) { m_dwInterval = ms; }
  // view := identity, translated by the negated camera position, turned back by the negated
  // camera direction.
  void UpdateView();

 protected:
  CWeatherEffect(const WeatherEnv& env, const char* name, u32 interval);

  // Start's first steps: enabled := 1; false when nothing more happens (count below 1, or
  // running); else the effect is running, keeps its arguments and is listed.
  bool BeginStart(i32 count, CDirectDrawSurface* background, CPlane8* mask, float depthLimit);
  // Start's last steps: the particles made, the view rebuilt, the first update two intervals
  // away.
  void FinishStart();
  // One new particle of the effect.
  virtual std::unique_ptr<CTask> NewParticle() = 0;
  virtual void ReleasePictures() {}
  // Whether the particles move in this frame; false draws them where they are.
  virtual bool UpdateDue(u32 now) const;
  ParticleContext Context() { return {m_Env.back, &m_View, m_pMask, m_fDepthLimit, &m_vWorld}; }
  const WeatherEnv& Env() const { return m_Env; }

 private:
  friend class WeatherProbe;

  // Handler 0: the view, the background, the particles' sweeps and the retiring of a surplus.
  void EventProc();
  void AddParticles(i32 n);
  void RetireSurplus();

  const WeatherEnv m_Env;
  i32 m_nEnabled = 1;
  CDirectDrawSurface* m_pBackground = nullptr;
  float m_fDepthLimit = 0.0f;
  CVector3 m_vWorld{10.0f, 10.0f, 10.0f};
  CTaskManager m_Particles;
  CVector3 m_vCameraPosition{0.0f, 0.0f, -2.0f};
  CVector3 m_vCameraDirection;
  CMatrix4 m_View;
  CPlane8* m_pMask = nullptr;
  u32 m_dwLastUpdate = 0;
  i32 m_nCount = 0;
  i32 m_nSurplus = 0;
  i32 m_nRunning = 0;
  u32 m_dwInterval;
};
