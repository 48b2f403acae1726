#pragma once
// The save and load screen: ten pages of five slots, each showing the thumbnail, date and text
// of its save file, with the overwrite and load questions; and the special slots the game uses
// without the screen (quick save 75, the automatic save 99 and the choice save 70).
#include <array>
#include <memory>

#include "adv/save/save_data.h"
#include "application/screens/full_screen.h"
#include "engine/direct_draw_surface.h"

class CSaveSlots;

class CSaveLoad : public CFullScreen {
 public:
  static constexpr u32 kModeSave = 0;
  static constexpr u32 kModeLoad = 1;
  static constexpr u32 kPages = 10;
  static constexpr u32 kRows = 5;

  CSaveLoad(CGameApp& app, CSaveSlots& slots);
  ~CSaveLoad() override;

  // The screen over `surface` in save or load mode, faded in.
  void Open(CDirectDrawSurface* surface, u32 mode);
  void SwitchMode(u32 mode);
  void Cancel();
  void Close();
  u32 AskReturnToTitle();
  u32 HitTest(i32 x, i32 y) const;
  void DrawScreen(CDirectDrawSurface* target);
  void DrawPage(u32 page);
  void DrawSlot(CDirectDrawSurface* target, u32 slot, i32 x, i32 y);
  void DrawSlotText(CDirectDrawSurface* target, const char* text, i32 x, i32 y, i32 width,
                    i32 height);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  // Slots.
  u32 Save(u32 n);
  u32 SaveAndRedraw(u32 n);
  u32 Load(u32 n);
  void Execute(u32 n);
  u32 QuickSave();
  u32 QuickLoad();
  u32 HasQuickSave() const;
  u32 HasChoiceSave() const;
  u32 LoadChoiceSave();
  void RestoreChoiceSave();
  void SetKeepChoiceSaves(u32 keep);

  u32 GetState() const { return m_dwState; }
  u32 GetMode() const { return m_dwMode; }
  u32 GetPage() const { return m_dwPage; }
  u32 IsLoaded() const { return m_dwLoaded; }

 private:
  // The base picture of the mode and the parts, then the page: the steps Open and SwitchMode
  // share before their fade.
  void ShowMode(u32 mode);
  // The screen drawn into the first work image and faded to from the current picture.
  void FadeToScreen(u32 ms, bool skippable);
  void OnButtonUp();
  void CheckTitleRequest();

  CDirectDrawSurface m_Snapshot;
  CDirectDrawSurface m_Base;
  CDirectDrawSurface m_PageImage;
  CDirectDrawSurface m_Parts;
  u32 m_dwState = 0;
  u32 m_dwMode = kModeSave;
  u32 m_dwHover = 0;
  u32 m_dwPage = 1;
  u32 m_dwSlot = 0;
  u32 m_dwLoaded = 0;
  u32 m_dwButtonDown = 0;
  u32 m_dwTitleRequested = 0;

  CSaveSlots& m_Slots;
  // Whether the rows of the page shown hold a file, and whether it can be loaded.
  std::array<SaveFileStatus, kRows> m_RowFiles{};
  u32 m_dwAnswer = 0;
  // The header of a slot's file read while its row is drawn, and its thumbnail.
  SaveHeader m_ReadHeader{};
  CDirectDrawSurface m_Thumbnail;
};
