#pragma once
// The script's UpDate transitions, Effect effects and weather commands: which object each name
// starts or tunes, with which surfaces and arguments. One table lists them all.
#include <string>

#include "adv/scene/scene_effects.h"
#include "effects/leaf_effect.h"
#include "effects/rain_effect.h"
#include "effects/snow_effect.h"
#include "effects/trans_alpha_c.h"
#include "effects/trans_blur.h"
#include "effects/trans_blur2.h"
#include "effects/trans_circle.h"
#include "effects/trans_cross.h"
#include "effects/trans_image_cross.h"
#include "effects/trans_instant_change.h"
#include "effects/trans_noise_c.h"
#include "effects/trans_pattern.h"
#include "effects/trans_raster.h"
#include "effects/trans_rotate.h"
#include "effects/trans_scroll2.h"
#include "effects/trans_shake.h"
#include "effects/trans_waip.h"
#include "effects/trans_water.h"
#include "effects/trans_whirl.h"
#include "effects/trans_zoom.h"

// The application's transition and effect objects that the script uses.
struct EffectObjects {
  CTransCross& cross;  // the second of the two: the first serves the screens
  CTransCross2& cross2;
  CTransNoiseC& noiseC;
  CTransImageCross& imageCross;
  CTransImageCross2& imageCross2;
  CTransPattern& pattern;
  CTransWaip& waip;
  CTransCircle& circle;
  CTransScroll& scroll;
  CTransScroll2& scroll2;
  CTransZoom& zoom;
  CTransZoomR& zoomR;
  CTransRotate& rotate;
  CTransAlphaC& alphaC;
  CTransBlur& blur;
  CTransBlur2& blur2;
  CTransRaster& raster;
  CTransWater& water;
  CTransWhirl& whirl;
  CTransShake& shake;
  CRainEffect& rain;
  CSnowEffect& snow;
  CLeafEffect& leaf;
  CTransInstantChange& instantChange;
};

// The effects seam of the in-game screen over the application's objects.
class CEffectCommands : public ISceneEffects {
 public:
  // Results of the starts.
  static constexpr int kStarted = 1;   // the caller waits on `wake`
  static constexpr int kUnknown = 0;   // no such name
  static constexpr int kRefused = -1;  // the object started nothing

  CEffectCommands(const EffectObjects& objects, TransitionBusyFlag& busy)
      : m_Objects(objects), m_Busy(busy) {}

  void SetTransitionBusy(u32 busy) override { m_Busy.Set(busy); }
  int StartUpdateTransition(const EffectCall& call) override;
  int StartEffect(const EffectCall& call) override;
  // A weather command: the effect tuned and its record in the state kept for loading. 1.
  int Exec(ExecKeyword keyword, const EffectCall& call, GameState& state) override;
  void StopWeather() override;
  // Each effect stopped, then started again from its record when that is on (after a load).
  void RestartWeather(const GameState& state, CDirectDrawSurface* back, CPlane8* mask) override;
  int CrossFade(u32 ms, CDirectDrawSurface* target, CDirectDrawSurface* from,
                CDirectDrawSurface* to, CWaitLink* wake, i32 skippable) override;

 private:
  // Starts the object and answers it, or null when it refused.
  using Starter = CTransition* (CEffectCommands::*)(const EffectCall&);
  // A weather command's work on its effect and its record.
  using WeatherWork = void (CEffectCommands::*)(const EffectCall&, GameState&);
  struct Entry {
    ExecKeyword keyword;
    const char* name;  // UpDate's and Effect's first argument
    const char* className;
    Starter start = nullptr;  // UpDate and Effect
    WeatherWork work = nullptr;
  };
  static const Entry kTable[];

  // The row of UpDate or Effect that args[0] names.
  int Start(ExecKeyword keyword, const EffectCall& call);

  CTransition* Cross(const EffectCall& c);
  CTransition* Cross2(const EffectCall& c);
  CTransition* NoiseC(const EffectCall& c);
  CTransition* ImageCross(const EffectCall& c);
  CTransition* ImageCross2(const EffectCall& c);
  CTransition* Pattern(const EffectCall& c);
  CTransition* Waip(const EffectCall& c);
  CTransition* Blind(const EffectCall& c);
  CTransition* Circle(const EffectCall& c);
  CTransition* Scroll(const EffectCall& c);
  CTransition* Scroll2(const EffectCall& c);
  CTransition* Zoom(const EffectCall& c);
  CTransition* ZoomR(const EffectCall& c);
  CTransition* Rotate(const EffectCall& c);
  CTransition* AlphaC(const EffectCall& c);
  CTransition* Blur(const EffectCall& c);
  CTransition* Blur2(const EffectCall& c);
  CTransition* Raster(const EffectCall& c);
  CTransition* Water(const EffectCall& c);
  CTransition* Whirl(const EffectCall& c);
  CTransition* WaterEffect(const EffectCall& c);
  CTransition* Shake(const EffectCall& c);
  CTransition* InstantChange(const EffectCall& c);

  void WeatherMask(const EffectCall& c, GameState& s);
  void Rain(const EffectCall& c, GameState& s);
  void RainPow(const EffectCall& c, GameState& s);
  void Snow(const EffectCall& c, GameState& s);
  void SnowPow(const EffectCall& c, GameState& s);
  void SnowSpeed(const EffectCall& c, GameState& s);
  void CameraPosition(const EffectCall& c, GameState& s);
  void CameraDirection(const EffectCall& c, GameState& s);
  void WindDirection(const EffectCall& c, GameState& s);
  void Leaf(const EffectCall& c, GameState& s);
  void LeafPow(const EffectCall& c, GameState& s);

  EffectObjects m_Objects;
  TransitionBusyFlag& m_Busy;
};

// The value of argument i (an expression of the script).
i32 ArgValue(const EffectCall& call, int i);
// Argument i as a text.
std::string ArgText(const EffectCall& call, int i);
// Whether argument i is `word`, case aside.
bool ArgIs(const EffectCall& call, int i, const char* word);
// A duration argument: its value as an unsigned count, halved when the effect mode is fast.
u32 ArgDuration(const EffectCall& call, int i);
