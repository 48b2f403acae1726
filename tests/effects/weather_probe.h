/*
 * Static accessors let the tests read an effect's list, counts and timing, and its particles'
 * motion and projection, without running anything. Only two of them write, placing a particle or
 * turning a leaf, so that a test can replace randomly drawn values before it dispatches an update
 * and a draw.
 */
#pragma once
// Test access to the weather effects and their particles: state the program never reads back.
#include <vector>

#include "effects/leaf_effect.h"
#include "effects/rain_effect.h"
#include "effects/script_effects.h"
#include "effects/snow_effect.h"
#include "tests/shared/engine_probes.h"

class WeatherProbe {
 public:
  static CRainEffect& Rain(CScriptEffects& e) { return e.m_Rain; }
  static CSnowEffect& Snow(CScriptEffects& e) { return e.m_Snow; }
  static CLeafEffect& Leaf(CScriptEffects& e) { return e.m_Leaf; }

  // The particles an effect's list holds, in list order.
  static std::vector<CWeatherParticle*> Particles(CWeatherEffect& e) {
    // The walk starts after the head and stops at the tail, as both are end markers and not
    // particles. The cast is unchecked, so this list must hold weather particles only.
    std::vector<CWeatherParticle*> out;
    CTaskManager& list = e.m_Particles;
    for (CTask* t = CTaskProbe::Next(*CTaskProbe::Head(list)); t != CTaskProbe::Tail(list);
         t = CTaskProbe::Next(*t)) {
      out.push_back(static_cast<CWeatherParticle*>(t));
    }
    return out;
  }
  static i32 Running(const CWeatherEffect& e) { return e.m_nRunning; }
  static i32 Count(const CWeatherEffect& e) { return e.m_nCount; }
  // Lowering 150 to 60 and then to 20 before any leave makes this 90, then 130.
  static i32 Surplus(const CWeatherEffect& e) { return e.m_nSurplus; }
  static u32 Interval(const CWeatherEffect& e) { return e.m_dwInterval; }
  static const CVector3& CameraPosition(const CWeatherEffect& e) { return e.m_vCameraPosition; }
  static const CVector3& CameraDirection(const CWeatherEffect& e) { return e.m_vCameraDirection; }
  static const CVector3& Wind(const CSnowEffect& e) { return e.m_vWind; }
  static i32 Kind(const CLeafEffect& e) { return e.m_nKind; }

  // Refers to the live particle, so copy a coordinate before a frame to compare it afterwards.
  static const CVector3& Position(const CWeatherParticle& p) { return p.m_vPosition; }
  // The projected fields stay stale until the next update, Dispatch(0).
  static void Place(CWeatherParticle& p, const CVector3& position) { p.m_vPosition = position; }
  // An offset from the position: at y −4 with the floor at −5, a tail of −1.5 is cut to −1.
  static const CVector3& Tail(const CRainDrop& d) { return d.m_vB; }
  static std::vector<i32> Line(const CRainDrop& d) { return {d.m_nX0, d.m_nY0, d.m_nX1, d.m_nY1}; }
  static const CVector3& Velocity(const CDriftingParticle& p) { return p.m_vVelocity; }
  static i32 ScreenX(const CDriftingParticle& p) { return p.m_nScreenX; }
  static i32 Size(const CDriftingParticle& p) { return p.m_nSize; }
  static i32 Sprite(const CFallingObject& l) { return l.m_nSprite; }
  static i32 Frame(const CFallingObject& l) { return l.m_nFrame; }
  static i32 Tick(const CFallingObject& l) { return l.m_nTick; }
  static i32 Spin(const CFallingObject& l) { return l.m_nSpin; }
  static i32 Angle(const CFallingObject& l) { return l.m_nAngle; }
  static void Turn(CFallingObject& leaf, i32 angle, i32 spin) {
    leaf.m_nAngle = angle;
    leaf.m_nSpin = spin;
  }
};
