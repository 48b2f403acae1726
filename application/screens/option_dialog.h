#pragma once
// The options dialog "オプション設定": three tab pages (the message font, the message speed and
// window look, the sound) that edit a copy of the settings. "更新" puts the copy in force,
// "取り消し" and the close box drop it, "初期値" resets it to the defaults. Modal: Show returns
// when the dialog has ended.
#include <array>
#include <memory>
#include <optional>

#include "adv/save/system_data.h"
#include "application/screens/tool_tip.h"
#include "platform/dialog_host.h"
#include "platform/font.h"
#include "platform/surface.h"

class CGameApp;

class COptionDialog : public CToolTip {
 public:
  static constexpr u32 kDialogId = 109;
  static constexpr u32 kTabs = 1032;
  static constexpr u32 kApply = 1029;
  static constexpr u32 kCancel = 1030;
  static constexpr u32 kDefaults = 1031;
  static constexpr i32 kPageCount = 3;
  // The page dialogs: 110 font, 111 message and window, 112 sound.
  static constexpr u32 kFirstPageId = 110;

  explicit COptionDialog(CGameApp& app);
  ~COptionDialog() override;

  // Opens the dialog on page 1, 2 or 3 over a copy of the settings and returns when it has
  // ended: 1, or 0 when no dialog can be shown here.
  u32 Show(i32 page);
  // Shows `page` in the tab control, its controls set from the copy: 0 for no such page, else 1.
  u32 ShowPage(i32 page);
  // One family of the font list: an outline face of the Japanese character set is listed unless
  // it is a vertical face ('@'); the face in use is selected. 1: go on.
  int EnumFontProc(const plat::LOGFONTA& font, u32 fontType);

  // The page shown and its dialog, for the dialog's own tests.
  i32 GetPage() const { return static_cast<i32>(m_dwPage); }
  plat::DialogWindow* PageWindow();

 private:
  // Runs the dialog until it ends.
  void RunDialog();
  void OnInitDialog();
  void DialogProc(const plat::DialogEvent& e);
  void Apply();
  void EndDialog() { m_bEnded = true; }
  void FontPageProc(const plat::DialogEvent& e);
  void MessagePageProc(const plat::DialogEvent& e);
  void SoundPageProc(const plat::DialogEvent& e);
  // The page's controls from the copy.
  void SetControls(plat::DialogWindow& page);
  // A tick or track bar's value into its field of the copy.
  void StoreControl(const plat::DialogControl& c);
  void FillFontList();
  void PaintSample();
  void SetMute(u32 id, bool on);

  CGameApp& m_App;
  plat::DialogWindow m_Dialog;
  std::array<std::optional<plat::DialogWindow>, kPageCount> m_PageWindows;
  u32 m_dwPage = 1;
  u32 m_dwFontCount = 0;
  SystemData m_Copy;
  u32 m_dwVoiceLoopAtOpen = 0;
  bool m_bEnded = false;
  // The font sample's picture.
  std::unique_ptr<plat::PixelMemory> m_pSample;
};
