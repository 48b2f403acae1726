#pragma once
// The bonus picture gallery the title offers once every ending has been seen: the ext table in
// three categories ("ED", "LA", "Etc") of 4 × 4 thumbnails a page. Every picture the picture
// archive holds is shown, seen in play or not; a chosen entry's pictures follow one another full
// screen.
#include <string>

#include "application/extras/extras_screen.h"

class CGameApp;

// Its close is the shared CloseToTitle.
class CExtraGallery : public CExtrasScreen {
 public:
  enum Category : i32 { kED = 0, kLA = 1, kEtc = 2, kCategories = 3 };
  enum State : i32 { kClosed = 0, kPageShown = 2, kPictureShown = 4, kClosing = 5 };
  // What GetSlotState answers.
  enum SlotState : i32 { kAbsent = 0, kPresent = 1, kEmpty = 2 };
  // Hit codes.
  static constexpr i32 kFirstPageButton = 1, kFirstCategoryButton = 6, kExitButton = 9,
                       kFirstSlot = 10;

  explicit CExtraGallery(CGameApp& app);

  // Always on the first page of "ED", over `backdrop` (the title's picture) or, without one,
  // over the title picture.
  void Open(CDirectDrawSurface* backdrop, u32 reserved);

  void LoadPage(i32 category, i32 page);
  void DrawPage(CDirectDrawSurface* target) override;
  i32 HitTest(i32 x, i32 y) override;
  u32 OnCommand(i32 hit);
  u32 ShowPicture(i32 slot, u32 rightClick);
  // The file (picture name + ".bmp") of a slot's picture `variation`; 0 when the slot's entry
  // has no such picture.
  u32 GetPictureFile(i32 category, i32 page, i32 slot, i32 variation, std::string* name);
  i32 GetSlotState(i32 category, i32 page, i32 slot);

  i32 GetCategory() const { return m_nCategory; }

 private:
  u32 Click(i32 hit) override { return OnCommand(hit); }
  u32 ShowNext(u32 rightClick) override { return ShowPicture(m_nSelected, rightClick); }
  // Every picture the archive holds is shown.
  bool IsShown(const std::string& file) override;
  bool CanOpen(i32 s) override { return GetSlotState(m_nCategory, m_nPage, s) == kPresent; }
  void PreparePageChange() override;
  // The slot's entry in the ext table; nullptr past the table's count.
  const ExtraPictureSet* Entry(i32 category, i32 page, i32 slot) const;

  i32 m_nCategory = kED;
};
