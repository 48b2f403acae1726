#pragma once
// The bonus picture gallery the title offers once every ending has been seen: the ext table in
// three categories ("ED", "LA", "Etc") of 4 × 4 thumbnails a page. Every picture the picture
// archive holds is shown, seen in play or not; a chosen entry's pictures follow one another full
// screen.
#include <array>
#include <string>

#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;

class CExtraGallery : public CTask, public CMessageHandler {
 public:
  enum Category : i32 { kED = 0, kLA = 1, kEtc = 2, kCategories = 3 };
  enum State : i32 { kClosed = 0, kPageShown = 2, kPictureShown = 4, kClosing = 5 };
  // What GetSlotState answers.
  enum SlotState : i32 { kAbsent = 0, kPresent = 1, kEmpty = 2 };
  // Hit codes.
  static constexpr i32 kFirstPageButton = 1, kFirstCategoryButton = 6, kExitButton = 9,
                       kFirstSlot = 10, kSlots = 16;
  enum Surface {
    kBefore,
    kAfter,
    kPageBackground,
    kParts,
    kBackdrop,
    kSheet,
    kPicture,
    kSurfaceCount
  };

  explicit CExtraGallery(CGameApp& app);
  ~CExtraGallery() override;

  // Always on the first page of "ED", over `backdrop` (the title's picture) or, without one,
  // over the title picture.
  void Open(CDirectDrawSurface* backdrop, u32 reserved);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  void LoadPage(i32 category, i32 page);
  void DrawPage(CDirectDrawSurface* target);
  i32 HitTest(i32 x, i32 y);
  u32 OnCommand(i32 hit);
  u32 ShowPicture(i32 slot, u32 rightClick);
  // The file (picture name + ".bmp") of a slot's picture `variation`; 0 when the slot's entry
  // has no such picture.
  u32 GetPictureFile(i32 category, i32 page, i32 slot, i32 variation, std::string* name);
  i32 GetSlotState(i32 category, i32 page, i32 slot);
  void Close();

  CWaitLink& GetWaitLink() { return m_WaitLink; }
  bool IsListed();
  i32 GetState() const { return m_nState; }
  i32 GetCategory() const { return m_nCategory; }
  i32 GetPage() const { return m_nPage; }
  i32 GetPageCount() const { return m_nPageCount; }
  i32 GetSelected() const { return m_nSelected; }
  i32 GetVariation() const { return m_nVariation; }
  i32 GetLastHit() const { return m_nLastHit; }
  CDirectDrawSurface& GetSurface(Surface s) { return m_Surfaces[s]; }

 private:
  // Index of a slot's entry in the ext table.
  static i32 EntryIndex(i32 category, i32 page, i32 slot);
  bool IsInArchive(const std::string& file);
  // The cross-fade from surface 0 to surface 1 on the back surface; the screen waits for it.
  void Fade(u32 ms, bool skippable);
  void LoadPicture(Surface s, const std::string& name);
  void EnableCommands(bool title, bool save, bool load, bool system);
  void DrawSlots(CDirectDrawSurface* target, i32 hover);
  void DrawPageStrip(CDirectDrawSurface* target, i32 hover);
  void DrawButtons(CDirectDrawSurface* target, i32 hover);
  i32 MouseHit();

  CGameApp& m_App;
  CWaitLink m_WaitLink;
  std::array<CDirectDrawSurface, kSurfaceCount> m_Surfaces;
  i32 m_nBasePage = 0;
  i32 m_nPageCount = 0;
  i32 m_nPage = 0;
  i32 m_nSelected = -1;
  i32 m_nVariation = 0;
  i32 m_nViewRequest = 0;
  i32 m_nPressed = 0;
  i32 m_nCategory = kED;
  i32 m_nState = kClosed;
  i32 m_nLastHit = 0;
};
