#pragma once
// The training mini-game's panel over the scene: the date, the stamina and the current
// character's six values in translucent boxes, up to ten commands and an end button. PlayStart
// lets the player pick a command or the end button, written to "SEL_PID"; PlayEnd blinks how the
// values changed and closes by itself. The in-game screen waits on it in both cases.
#include <array>

#include "adv/scene/play_select.h"
#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CArcFile;
class CFontDraw;
class CMessageChain;
class CTaskManager;
class CVariableTable;
class ISceneEffects;
struct SystemData;

// The objects the panel works with, owned by the application.
struct PlaySelectContext {
  CTaskManager* tasks = nullptr;
  CMessageChain* chain = nullptr;
  CDirectDrawSurface* back = nullptr;
  CArcFile* pict = nullptr;
  CFontDraw* font = nullptr;
  // QuickScreens and the message window's colour and opacity.
  const SystemData* system = nullptr;
  // Where "SEL_PID" is written.
  CVariableTable* variables = nullptr;
  // The fades in and out.
  ISceneEffects* effects = nullptr;
};

class CPlaySelect : public CTask, public CMessageHandler, public IPlaySelect {
 public:
  // The states of the panel.
  static constexpr i32 kPrepare = 1, kFadeIn = 2, kBlinking = 3, kChoosing = 4, kFadeOut = 5,
                       kFinish = 6;
  // Hit codes besides the commands 1 to 10.
  static constexpr i32 kNone = 0, kEndButton = 12;
  // The pictures' surfaces.
  enum Surface {
    kBackground,
    kPanel,
    kFadeFrom,
    kFadeTo,
    kParameters,
    kCommandA,
    kCommandB,
    kCommandC,
    kStamina,
    kDate,
    kEndA,
    kEndB,
    kSurfaceCount
  };

  explicit CPlaySelect(const PlaySelectContext& context);
  ~CPlaySelect() override;

  // IPlaySelect: opened, pointed at `wake`, dated, given its background and filled.
  void Open(const PlaySelectSetup& setup, CWaitLink* wake) override;

  void Open();
  void SetDate(i32 month, i32 day, i32 weekday);
  void CopyBackground(CDirectDrawSurface* picture);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  i32 HitTest(i32 x, i32 y) const;
  void DrawPanel(CDirectDrawSurface* target);
  void DrawValues(CDirectDrawSurface* target, i32 blink);
  void Close();
  // The game is leaving for the title: the panel closes once its fade is over, choosing nothing.
  void Leave();

  // Whether the panel is in the task list.
  bool IsOpen() const;
  CWaitLink& GetWaitLink() { return m_WaitLink; }
  i32 GetState() const { return m_nState; }
  i32 GetBlinkCount() const { return m_nBlinkCount; }

 private:
  bool Quick() const;
  // A cross-fade of the back surface from its present picture to `to`, waking the panel.
  void FadeTo(CDirectDrawSurface* to);
  void ReleaseSurfaces();
  // Text in the panel's look, one character at a time from (x, y): 26 pixels on after a
  // double-byte character, 13 after a single-byte one.
  void DrawText(CDirectDrawSurface* target, const char* text, i32 x, i32 y);
  void SetTextLook();

  CWaitLink m_WaitLink;
  std::array<CDirectDrawSurface, kSurfaceCount> m_Surfaces;
  i32 m_nState = kPrepare;
  i32 m_nHovered = kNone;
  std::array<u32, 13> m_dwCommands{};
  u32 m_dwPressed = 0;
  u32 m_dwChosen = 0;
  std::array<i32, 7> m_nBefore{};
  std::array<i32, 7> m_nAfter{};
  u32 m_dwResultDisplay = 0;
  i32 m_nBlinkCount = 0;
  u32 m_dwBlinkTime = 0;
  i32 m_nMonth = 0, m_nDay = 0;
  i32 m_nWeekday = 0;
  u32 m_dwSkipRequested = 0;
  u32 m_dwLeaving = 0;

  PlaySelectContext m_Context;
};
