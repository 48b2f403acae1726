#pragma once
// The stand-alone scene replay over the scene table: 14 scenes a page in two columns, each
// offered once its unlock expression gives 1; a chosen scene fades to black and plays in the
// in-game screen as if started from the extras.
#include <array>

#include "application/extras/stand_alone_screen.h"

class CRecollectMode : public CStandAloneScreen {
 public:
  static constexpr i32 kSceneChosen = 2;
  // Hit codes.
  static constexpr i32 kFirstScene = 3, kScenes = 14;
  enum Surface : i32 { kBackground = kSharedSurfaces, kParts, kTitles, kSurfaceCount };

  explicit CRecollectMode(CGameApp& app);

  // Cross-fades from `surface` to the first page.
  void Open(CDirectDrawSurface* surface);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  i32 HitTest(i32 x, i32 y) override;
  // Whether the scene is in the table and its unlock expression gives 1.
  bool IsSceneAvailable(i32 scene);

  i32 GetChosenScene() const { return m_nChosen; }

 private:
  void DrawPage(CDirectDrawSurface* target);
  // The availability of the page's scenes.
  void LoadPage();
  void OnClick(i32 hit);
  // The screen goes with the game's commands; the game plays the chosen scene.
  void StartScene();

  i32 m_nChosen = -1;
  std::array<bool, kScenes> m_Available = {};
};
