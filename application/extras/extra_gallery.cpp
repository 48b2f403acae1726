/*
 * Shows the bonus pictures of the ext table by category, page and slot, three numbers that Entry
 * folds into one table index. OnCommand takes a hit code as HitTest gives it, stores the new
 * category or page and hands over to ChangePage, while a slot goes to ClickSlot. PreparePageChange
 * relies on that order, because it loads whatever page the members name by then.
 */
#include "application/extras/extra_gallery.h"

#include <cstdio>

#include "application/extras/picture_seen.h"
#include "application/game_app.h"

namespace {

// The counts also place the categories in the table: at 16 slots a page, ED has entries 0 to 31,
// LA 32 to 63 and Etc 64 to 79. Changing one count moves the categories after it.
constexpr i32 kPages[CExtraGallery::kCategories] = {2, 2, 1};
constexpr const char* kBackgrounds[CExtraGallery::kCategories] = {
    "base_ex_ED.bmp", "base_ex_LA.bmp", "base_ex_Etc.bmp"};
constexpr CExtraGallery::Button kCategoryButtons[] = {
    {CExtraGallery::kFirstCategoryButton + CExtraGallery::kED, 384, 0},
    {CExtraGallery::kFirstCategoryButton + CExtraGallery::kLA, 488, 104},
    {CExtraGallery::kFirstCategoryButton + CExtraGallery::kEtc, 592, 208},
};

}  // namespace

CExtraGallery::CExtraGallery(CGameApp& app)
    : CExtrasScreen(app, {kPageShown, kPictureShown, kClosing, kExitButton}, kSharedSurfaces) {}

void CExtraGallery::Open(CDirectDrawSurface* backdrop, u32) {
  Enter();
  m_nCategory = kED;
  m_nPage = m_nVariation = 0;
  m_nSelected = -1;
  LoadPicture(kParts, "OMAKE_PARTS.BMP");
  LoadPage(m_nCategory, m_nPage);
  FadeInOver(backdrop);
}

// Works from its arguments and leaves m_nCategory and m_nPage to the caller. File numbers count
// from 1: category 1, page 0 loads extra_sum2-1.bmp.
void CExtraGallery::LoadPage(i32 category, i32 page) {
  m_nPageCount = kPages[category];
  LoadPicture(kPageBackground, kBackgrounds[category]);
  char sheet[64];
  std::snprintf(sheet, sizeof(sheet), "extra_sum%d-%d.bmp", category + 1, page + 1);
  LoadPicture(kSheet, sheet);
}

const ExtraPictureSet* CExtraGallery::Entry(i32 category, i32 page, i32 slot) const {
  // Category 2, page 0, slot 3 lies on page 2 + 2 + 0 = 4, so its entry is 4 * 16 + 3 = 67. Only
  // the upper end is tested below; the arguments must not be negative.
  i32 basePage = page;
  for (i32 c = 0; c < category; ++c) basePage += kPages[c];
  const i32 index = basePage * kSlots + slot;
  const CExtraData& data = m_App.GetExtraData();
  return index < data.GetExtCount() ? &data.GetExtTable()[index] : nullptr;
}

u32 CExtraGallery::GetPictureFile(i32 category, i32 page, i32 slot, i32 variation,
                                  std::string* name) {
  const ExtraPictureSet* set = Entry(category, page, slot);
  return set ? PictureFile(*set, variation, name) : 0;
}

bool CExtraGallery::IsShown(const std::string& file) {
  return PictureOrdinal(m_App.GetArchive(kArcPict), file) != nullptr;
}

i32 CExtraGallery::GetSlotState(i32 category, i32 page, i32 slot) {
  if (!Entry(category, page, slot)) return kEmpty;
  std::string name;
  if (!GetPictureFile(category, page, slot, 0, &name)) return kAbsent;
  // The name "x" marks an empty place, so it is tested before the archive is asked; otherwise the
  // slot would depend on that lookup.
  if (name == "x.bmp") return kEmpty;
  return IsShown(name) ? kPresent : kAbsent;
}

i32 CExtraGallery::HitTest(i32 x, i32 y) {
  if (const i32 s = HitSlot(x, y); s >= 0) return kFirstSlot + s;
  if (const i32 k = HitPageButton(x, y); k >= 0) return kFirstPageButton + k;
  return HitButtons(x, y, kCategoryButtons, kFirstCategoryButton + m_nCategory);
}

u32 CExtraGallery::OnCommand(i32 hit) {
  if (m_nState == kPictureShown) return ShowPicture(m_nSelected, 0);
  if (hit >= kFirstPageButton && hit < kFirstPageButton + 4) {
    m_nPage = hit - kFirstPageButton;
  } else if (hit >= kFirstCategoryButton && hit < kFirstCategoryButton + kCategories) {
    m_nCategory = hit - kFirstCategoryButton;
    // Categories differ in length: the second page of LA has no counterpart in Etc.
    m_nPage = 0;
    m_App.PlayBgm("20.ogg", 1, 0);
  } else if (hit >= kFirstSlot && hit < kFirstSlot + kSlots) {
    return ClickSlot(hit - kFirstSlot);
  }
  return ChangePage(hit);
}

void CExtraGallery::PreparePageChange() {
  LoadPage(m_nCategory, m_nPage);
  CopyBackWithPageButton();
}

u32 CExtraGallery::ShowPicture(i32 slot, u32 rightClick) {
  ShowNextPicture(Entry(m_nCategory, m_nPage, slot), rightClick);
  return 1;
}

void CExtraGallery::DrawPage(CDirectDrawSurface* target) {
  const i32 hover = MouseHit();
  target->Blt(0, 0, 800, 600, &m_Surfaces[kPageBackground], 0, 0, 0);
  for (i32 s = 0; s < kSlots; ++s) {
    if (GetSlotState(m_nCategory, m_nPage, s) == kPresent)
      DrawSlot(target, s, hover == kFirstSlot + s);
  }
  // The subtraction turns the hit code into a button index; a hit elsewhere lands outside 0 to 3,
  // as the first slot's 10 becomes 9.
  DrawPageStrip(target, hover - kFirstPageButton);
  DrawButtons(target, kCategoryButtons, kFirstCategoryButton + m_nCategory, 282, hover);
}
