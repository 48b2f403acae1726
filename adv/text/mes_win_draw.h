#pragma once
// The message windows over the scene: the window layers and system buttons, the windows-only
// redraw of the in-game screen, the click-wait icon, and the task that draws the icon (and the
// windows during transitions) above everything else.
#include "adv/script/game_state.h"
#include "engine/direct_draw_surface.h"
#include "engine/task.h"
#include "platform/types.h"

class CTaskManager;

// What the window drawing needs of the in-game screen.
class IMessageWindowHost {
 public:
  virtual ~IMessageWindowHost() = default;
  virtual GameState& GetState() = 0;
  // The run-through flag: the script runs without waiting and no window is drawn.
  virtual bool IsRunThrough() const = 0;
  // The screen waits on its wait link, and why (1: a transition or effect).
  virtual bool IsWaiting() const = 0;
  virtual i32 GetWaitKind() const = 0;
  virtual bool IsConfirmListed() const = 0;
  // The script waits for a click.
  virtual bool IsWaitingForClick() const = 0;
  virtual CDirectDrawSurface* GetBackSurface() = 0;
  virtual CDirectDrawSurface* GetSceneImage() = 0;
  // The scene with the windows drawn over it, as last copied to the back surface.
  virtual CDirectDrawSurface* GetScreenImage() = 0;
  virtual CDirectDrawSurface* GetPartsImage() = 0;
  // The image of an image slot; null for none.
  virtual CDirectDrawSurface* GetSlotImage(i32 slot) = 0;
  // The choice box with the selected choice and the mouse-down flag.
  virtual void DrawChoiceBox(CDirectDrawSurface* target) = 0;
  virtual bool HasSelectedChoice() const = 0;
  virtual void DrawSystemButtons(CDirectDrawSurface* target) = 0;
};

inline constexpr i32 kChoiceBarLayer = 6;
inline constexpr i32 kWaitIconX = 694;
inline constexpr i32 kWaitIconY = 525;
inline constexpr i32 kWaitIconW = 48;
inline constexpr i32 kWaitIconH = 42;

// The window layers in use and shown, in their drawing order, then the system buttons.
void DrawWindows(CDirectDrawSurface* target, IMessageWindowHost& host);
// The windows-only redraw: the scene copied back over every window layer in use, then the
// layers drawn again and the system buttons.
void RedrawWindowsOverScene(CDirectDrawSurface* target, IMessageWindowHost& host);
// The click-wait icon at (x, y).
void DrawWaitIcon(CDirectDrawSurface* target, i32 x, i32 y, IMessageWindowHost& host);

class CMesWinDraw : public CTask {
 public:
  explicit CMesWinDraw(IMessageWindowHost* host);
  ~CMesWinDraw() override = default;

  // Lists the task above the scene and shows the windows.
  void Start(CTaskManager* tasks);
  void EventProc();
  void SetWindowsShown(u32 shown) { m_dwWindowsShown = shown; }
  u32 GetWindowsShown() const { return m_dwWindowsShown; }

 private:
  IMessageWindowHost* m_pHost;
  u32 m_dwWindowsShown = 0;
};
