#pragma once
// The transition, effect and weather objects the script uses, one of each for the whole run,
// and the in-game screen's effects seam over them. The objects share the bundle's own copy of
// the application's environment; the weather draws on the back surface.
#include "effects/effect_commands.h"

class WeatherProbe;

class CScriptEffects {
 public:
  CScriptEffects(const TransitionEnv& env, CDirectDrawSurface* back)
      : m_Env(env),
        m_WeatherEnv{env.tasks, env.pict, env.busy, back},
        m_ScreensCross(m_Env),
        m_Cross(m_Env),
        m_Cross2(m_Env),
        m_NoiseC(m_Env),
        m_ImageCross(m_Env),
        m_ImageCross2(m_Env),
        m_Pattern(m_Env),
        m_Waip(m_Env),
        m_Circle(m_Env),
        m_Scroll(m_Env),
        m_Scroll2(m_Env),
        m_Zoom(m_Env),
        m_ZoomR(m_Env),
        m_Rotate(m_Env),
        m_AlphaC(m_Env),
        m_Blur(m_Env),
        m_Blur2(m_Env),
        m_Raster(m_Env),
        m_Water(m_Env),
        m_Whirl(m_Env),
        m_Shake(m_Env),
        m_Commands({m_Cross,  m_Cross2, m_NoiseC, m_ImageCross, m_ImageCross2, m_Pattern,
                    m_Waip,   m_Circle, m_Scroll, m_Scroll2,    m_Zoom,        m_ZoomR,
                    m_Rotate, m_AlphaC, m_Blur,   m_Blur2,      m_Raster,      m_Water,
                    m_Whirl,  m_Shake,  m_Rain,   m_Snow,       m_Leaf,        m_InstantChange},
                   *m_Env.busy) {}
  CScriptEffects(const CScriptEffects&) = delete;
  CScriptEffects& operator=(const CScriptEffects&) = delete;

  ISceneEffects& Seam() { return m_Commands; }
  // The script's cross-fade, which the in-game screen, the title and the save and load screen
  // share: the title reads whether it was cut short.
  CTransCross& GetCross() { return m_Cross; }
  // The other cross-fade, of the extras screens and the confirmation dialog, so that one of
  // their fades and one of the game's can run at once.
  CTransCross& GetScreensCross() { return m_ScreensCross; }
  // The pan, which the extras screen uses too.
  CTransScroll& GetScroll() { return m_Scroll; }
  // The picture sequences, whose definitions the application loads at start-up.
  CTransInstantChange& GetInstantChange() { return m_InstantChange; }

 private:
  friend class WeatherProbe;

  TransitionEnv m_Env;
  WeatherEnv m_WeatherEnv;
  CTransCross m_ScreensCross;
  CTransCross m_Cross;
  CTransCross2 m_Cross2;
  CTransNoiseC m_NoiseC;
  CTransImageCross m_ImageCross;
  CTransImageCross2 m_ImageCross2;
  CTransPattern m_Pattern;
  CTransWaip m_Waip;
  CTransCircle m_Circle;
  CTransScroll m_Scroll;
  CTransScroll2 m_Scroll2;
  CTransZoom m_Zoom;
  CTransZoomR m_ZoomR;
  CTransRotate m_Rotate;
  CTransAlphaC m_AlphaC;
  CTransBlur m_Blur;
  CTransBlur2 m_Blur2;
  CTransRaster m_Raster;
  CTransWater m_Water;
  CTransWhirl m_Whirl;
  CTransShake m_Shake;
  CRainEffect m_Rain{m_WeatherEnv};
  CSnowEffect m_Snow{m_WeatherEnv};
  CLeafEffect m_Leaf{m_WeatherEnv};
  CTransInstantChange m_InstantChange{m_Env};
  CEffectCommands m_Commands;
};
