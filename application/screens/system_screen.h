#pragma once
// The in-game settings screen: sliders for the music, sound-effect and nine voice volumes, the
// auto-mode wait and the text speed; switches for scene skip, voice cut, skipping unread text,
// the screen transitions and full screen; buttons back to the game, to the title (or the extras
// menu) and to quit. It edits a copy of the settings and stores them when it is left.
#include <array>

#include "application/screens/full_screen.h"
#include "engine/direct_draw_surface.h"

class CSystemScreen : public CFullScreen {
 public:
  // Control codes.
  static constexpr i32 kMusic = 1, kEffects = 2, kFirstVoice = 3, kAutoWait = 12, kTextSpeed = 13;
  static constexpr i32 kBackToGame = 27, kTitle = 28, kQuit = 29;
  // What leaving asks for.
  static constexpr u32 kActionTitle = 0, kActionGame = 1, kActionQuit = 2;

  explicit CSystemScreen(CGameApp& app);
  ~CSystemScreen() override;

  u32 Prepare();
  u32 LoadSettings();
  u32 StoreSettings();
  u32 Draw(CDirectDrawSurface* target);
  void Open();
  void Close();
  u32 AskReturnToTitle();
  i32 HitTest(i32 x, i32 y, i32* value) const;
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  u32 GetState() const { return m_dwState; }
  // The edited value of slider `code` (1 to 13).
  i32 GetSlider(i32 code) const;
  // The option a switch face stands for is the one selected.
  bool IsSelected(i32 code) const;

 private:
  i32& Slider(i32 code);
  // The setting a switch face belongs to, and the value the face stands for.
  u32 SwitchSetting(i32 group) const;
  void SetSwitch(i32 group, u32 value);
  // The slider value under the pointer while a slider is held.
  void FollowPointer(i32 x, i32 y);
  void SetSlider(i32 code, i32 value);
  // Channels 0 and 1 at the music slider's volume.
  void ApplyMusicVolume(bool alsoChannel);
  // The sample sound of a released effect or voice slider; false for the other sliders.
  bool PlayPreview(i32 code);
  void OnButtonUp(i32 hit);
  void Act(bool yes);
  const char* TitleQuestion() const;

  CDirectDrawSurface m_Base;
  CDirectDrawSurface m_Parts;
  CDirectDrawSurface m_Spare;
  u32 m_dwState = 1;
  u8 m_bSceneSkip = 0;
  i32 m_nMusic = 0;
  i32 m_nEffects = 0;
  std::array<i32, 9> m_nVoices{};
  i32 m_nAutoWait = 0;
  u32 m_dwSkipUnread = 0;
  u32 m_dwEffectMode = 1;
  i32 m_nTextSpeed = 0;
  u8 m_bFullScreen = 0;
  u8 m_bVoiceCut = 0;
  i32 m_nActive = 0;
  u32 m_dwAction = kActionGame;
  u32 m_dwTitleRequested = 0;
  u32 m_dwButtonDown = 0;

  bool m_bAnswer = false;
};
