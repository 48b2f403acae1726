#pragma once
// The music player over the music table: fourteen tracks as rows, each played by a click, with
// repeat (the track again when it ends), continuous play (the next track when it ends) and stop.
// Nothing in the program opens it; the window's return-to-title command still asks it.
#include <array>

#include "application/extras/stand_alone_screen.h"

class CSoundMode : public CStandAloneScreen {
 public:
  // Hit codes: the three controls, then the rows.
  static constexpr i32 kRepeat = 1, kContinuous = 2, kStop = 3, kFirstRow = 4, kRows = 14;
  enum Surface : i32 { kBackground = kSharedSurfaces, kParts, kTitles, kSurfaceCount };

  explicit CSoundMode(CGameApp& app);

  // Fades from `surface` to the page. With return mode 1 the right button first fades to the
  // background before the screen closes.
  void Open(CDirectDrawSurface* surface, i32 returnMode);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  i32 HitTest(i32 x, i32 y) override;

  u32 GetRepeat() const { return m_dwRepeat; }
  u32 GetContinuous() const { return m_dwContinuous; }
  i32 GetPlayingRow() const { return m_nPlayingRow; }
  u32 IsPlaying() const { return m_dwPlaying; }

 private:
  void DrawPage(CDirectDrawSurface* target);
  void OnClick(i32 hit);
  void PlayRow(i32 row);
  // What follows the end of a track: the same row, the next available one, or nothing.
  void FollowMusic();
  void Leave();
  void Close();

  i32 m_nReturnMode = 0;
  i32 m_nHover = 0;
  u32 m_dwRepeat = 0;
  u32 m_dwContinuous = 0;
  i32 m_nPlayingRow = -1;
  u32 m_dwPlaying = 0;
  std::array<u32, kRows> m_Available = {};
};
