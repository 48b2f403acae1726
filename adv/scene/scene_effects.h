#pragma once
// The transitions, screen effects and weather as the in-game screen starts and stops them. The
// effects subsystem implements it; the executor hands it UpDate's and Effect's names and the
// weather keywords of the list.
#include "adv/script/exec_keywords.h"
#include "adv/script/game_state.h"

class CArcFile;
class CDirectDrawSurface;
class CGameData;
class CPlane8;
class CWaitLink;

// The in-game screen's side of a picture sequence: each picture marked as seen, and the last
// made the scene's new background, applied as UpDate applies the prepared set.
class ISequenceScene {
 public:
  virtual ~ISequenceScene() = default;
  virtual int SetSeenFlag(const char* picture) = 0;
  virtual void SetSequenceBackground(const char* picture) = 0;
};

// One command: its words, what evaluates them, the effect mode, who waits, the in-game screen's
// images (back: the target; previous and scene: the old and the new picture; source: what an
// effect plays on; the weather mask), the picture archive and the screen's recompose flag; for
// the pans also the picture the screen keeps showing, the canvas panned over and the character
// that stays in place; for UpDate the scene a picture sequence leaves its last picture in.
struct EffectCall {
  const ExecArgs& args;
  const CGameData& data;
  u32 effectMode;
  CWaitLink* wake;
  CDirectDrawSurface* back;
  CDirectDrawSurface* previous;
  CDirectDrawSurface* scene;
  CDirectDrawSurface* source;
  CPlane8* weatherMask;
  CArcFile* pict;
  u32& recompose;
  CDirectDrawSurface* screenImage = nullptr;
  CDirectDrawSurface* scrollCanvas = nullptr;
  CDirectDrawSurface* character = nullptr;
  ISequenceScene* sequenceScene = nullptr;
};

// Whether a click or Enter may cut the in-game screen's own cross-fade short.
inline constexpr i32 kFadeSkippable = 1;
inline constexpr i32 kFadeUnskippable = 0;

class ISceneEffects {
 public:
  virtual ~ISceneEffects() = default;
  // The application's transition-running flag: UpDate raises it before the new scene is
  // composed and lowers it again when no transition starts.
  virtual void SetTransitionBusy(u32 busy) = 0;
  // Start the transition an UpDate names, or the effect an Effect names (args[0]), pointed at
  // `wake`: 1 started, 0 no such name, -1 nothing started (the object refused).
  virtual int StartUpdateTransition(const EffectCall& call) = 0;
  virtual int StartEffect(const EffectCall& call) = 0;
  // The work of the weather keywords; answers the executor's result.
  virtual int Exec(ExecKeyword keyword, const EffectCall& call, GameState& state) = 0;
  // Every weather effect stopped (a clear); those whose record is on started again (a restore).
  virtual void StopWeather() = 0;
  virtual void RestartWeather(const GameState& state, CDirectDrawSurface* back, CPlane8* mask) = 0;
  // A plain cross-fade of the in-game screen's own (hiding the windows, opening a screen) from
  // `from` to `to` drawn into `target`, pointed at `wake`; a click or Enter cuts it short only
  // when `skippable` is 1: 1 started, 0 nothing started.
  virtual int CrossFade(u32 ms, CDirectDrawSurface* target, CDirectDrawSurface* from,
                        CDirectDrawSurface* to, CWaitLink* wake, i32 skippable) = 0;
};
