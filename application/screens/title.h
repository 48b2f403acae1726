#pragma once
// The title screen, the program's first screen and the one the player returns to: the maker's
// logo with a voice, a wait, the opening movie once the story unlocked it, then the title
// picture faded in with a menu of seven items. Picture and menu follow how far the player got.
#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;
class ITitleScreens;

class CTitle : public CTask, public CMessageHandler {
 public:
  enum Item : i32 {
    kNoItem = -1,
    kNewGame,
    kLoad,
    kQuickLoad,
    kConfig,
    kExtras,
    kQuit,
    kGallery,
  };
  enum State : i32 {
    kLogo = 1,
    kLogoShown = 2,
    kAfterWait = 3,
    kFadeIn = 4,
    kMenuReady = 6,
    kIdle = 8,
    kItemChosen = 9,
    kNewGameStart = 11,
    kAfterLoadScreen = 12,
    kQuickLoadStart = 13,
    kExtrasOpen = 14,
    kGalleryOpen = 15,
    kConfigOpen = 16,
  };

  CTitle(CGameApp& app, ITitleScreens& screens);

  // Program start and the end of the scenario: the logo first.
  void StartWithLogo();
  // A return to the title: straight to its fade-in.
  void StartAtTitle();
  // The title picture for the current progress; 1.
  u32 BuildBackground();
  // The window menu's load and system commands while the title is active.
  void OpenLoadFromMenu();
  void OpenConfigFromMenu();
  // Listed and not waiting on another screen.
  bool IsActive();
  // The title picture, and in the menu states its highlight; the idle title (force not 1) is
  // drawn every second call. 1.
  u32 Draw(CDirectDrawSurface* target, u8 force);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  CWaitLink& GetWaitLink() { return m_WaitLink; }

 private:
  friend class CTitleProbe;

  void Start(i32 state);
  i32 Variable(const char* name);
  bool IsCleared();
  bool AllEndingsSeen();
  // 0 not cleared, 1 cleared, 2 every ending seen.
  i32 ClearState();
  bool IsItemAvailable(i32 item);
  i32 LastItem();
  void DrawMenu(CDirectDrawSurface* target);
  i32 HitTest();
  void MoveCursorToItem();
  void ChooseItem();
  void StartGame(bool enableCommands);
  void AfterLogoWait();
  // The title's cross-fade on the back surface; the title waits for its end.
  void CrossFade(CDirectDrawSurface* from, CDirectDrawSurface* to, u32 ms, i32 skippable);
  // The fade to black that leads into the game; `next` acts once it ended.
  void FadeToGame(i32 next);
  void EnableScreenCommands(u32 enable);
  // A picture of the archive in place of what `surface` held; a missing one leaves a blank
  // screen-sized picture, so that the fades that use it later still have one.
  void LoadWorkPicture(CDirectDrawSurface* surface, const char* name);

  CGameApp& m_App;
  ITitleScreens* m_pScreens;
  CWaitLink m_WaitLink;
  CDirectDrawSurface m_TitlePicture;
  CDirectDrawSurface m_PartsPicture;
  i32 m_nState = 0;
  i32 m_nItem = kNoItem;
  u32 m_dwPressed = 0;
  // Flipped by every Draw.
  u32 m_dwDrawToggle = 0;
};
