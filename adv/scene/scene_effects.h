#pragma once
// The transitions, screen effects and weather as the in-game screen starts and stops them. The
// effects subsystem implements it; the executor hands it the keywords the list gives to
// Effects.
#include "adv/script/exec_keywords.h"
#include "adv/script/game_state.h"

class CWaitLink;

class ISceneEffects {
 public:
  virtual ~ISceneEffects() = default;
  // Starts the transition an UpDate names (args[0]) and points it at `wake`: 1 started, 0 no such
  // transition, -1 the transition refused to start.
  virtual int StartUpdateTransition(const ExecArgs& args, CWaitLink* wake) = 0;
  // The work of the Effect and weather keywords; answers the executor's result.
  virtual int Exec(ExecKeyword keyword, const ExecArgs& args, GameState& state) = 0;
  // Every weather effect stopped (a clear); those whose record is on started again (a restore).
  virtual void StopWeather() = 0;
  virtual void RestartWeather(const GameState& state) = 0;
  virtual bool AnyWeatherOn() = 0;
};
