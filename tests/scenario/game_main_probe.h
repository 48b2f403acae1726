#pragma once
// Test access to the in-game screen's inner state: the flags its logic and drawing leave, the
// input flags the request handling would set, its slots, movers and timers.
#include <array>

#include "adv/scene/game_main.h"

class CGameMainProbe {
 public:
  explicit CGameMainProbe(CGameMain& screen) : g(screen) {}

  // Input as the request handling would leave it.
  void Click() { g.m_dwClick = 1; }
  void SetSkip(u32 skip) { g.m_dwSkip = skip; }
  void SetRunThrough(u32 on) { g.m_dwRunThrough = on; }
  void SetMouseDown(u32 down) { g.m_dwMouseDown = down; }

  u32 Clicked() const { return g.m_dwClick; }
  u32 Skipping() const { return g.m_dwSkip; }
  u32 ReadSkip() const { return g.m_dwReadSkip; }
  u32 MenuOpen() const { return g.m_dwMenuOpen; }
  i32 FocusButton() const { return g.m_nFocusButton; }
  i32 KeyMove() const { return g.m_nKeyMove; }
  i32 Selected() const { return g.m_nSelected; }
  u32 BacklogRequest() const { return g.m_dwBacklogRequest; }
  // The pending request, 0 for none.
  i32 PendingRequest() const { return g.m_dwRequestPending ? g.m_nPendingRequest : 0; }
  u32 WindowsShown() const { return g.m_WinDraw.GetWindowsShown(); }
  u32 ScriptEnded() const { return g.m_dwScriptEnded; }
  u32 MoversRunning() const { return g.m_dwMoversRunning; }
  u32 Recompose() const { return g.m_dwRecompose; }
  void SetRecompose(u32 v) { g.m_dwRecompose = v; }
  void SetWaitKind(i32 kind) { g.m_nWaitKind = kind; }
  const TimerRecord& WaitTimer() const { return g.m_WaitTimer; }
  u32 OverlayLoads() const { return g.m_dwOverlayLoads; }
  const LayerMover& Mover(i32 i) const { return g.m_Movers[i]; }
  CImageSlotTable& Slots() { return g.m_Slots; }
  // The work images a load makes anew.
  std::array<CDirectDrawSurface*, 7> WorkImages() {
    return {&g.m_Scene, &g.m_PrevScene,   &g.m_EffectSource, &g.m_Snapshot,
            &g.m_Work,  &g.m_ScreenImage, &g.m_WeatherMask};
  }
  // The place panels' slide, which nothing in the game starts.
  PlaceSlide& Slide() { return g.m_PlaceSlide; }
  TextReveal& Reveal() { return *g.m_pReveal; }
  static bool BgmLowered() { return CGameMain::s_bBgmLowered; }

 private:
  CGameMain& g;
};
