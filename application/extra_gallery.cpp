/*
 * Runs the gallery screen: pages of thumbnails in three categories, from which pictures are opened
 * and stepped through. Open registers the screen as message handler and task, loads the first page
 * and fades it in. WndProc turns mouse input into OnCommand or ShowPicture, which prepare the
 * kBefore and kAfter images and start a fade or a scroll between views. While such a transition
 * runs, m_WaitLink is waiting and both WndProc and EventProc do nothing; EventProc clears the link
 * once it is woken and then acts on m_nState. Closing goes through a last fade to the backdrop
 * before Close releases the images.
 */
#include "application/extra_gallery.h"

#include <cstdio>

#include "application/game_app.h"
#include "effects/trans_cross.h"
#include "effects/trans_scroll.h"
#include "engine/arc_file.h"
#include "engine/mouse.h"
#include "platform/sjis.h"
#include "resources/game_resources.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;
// Pages per category. EntryIndex adds these up, so changing a count moves the table entries of the
// categories after it.
constexpr i32 kPages[CExtraGallery::kCategories] = {2, 2, 1};
constexpr const char* kBackgrounds[CExtraGallery::kCategories] = {
    "base_ex_ED.bmp", "base_ex_LA.bmp", "base_ex_Etc.bmp"};
constexpr i32 kSlotX[] = {20, 151, 282, 413};
constexpr i32 kSlotY[] = {67, 164, 261, 358};
constexpr i32 kMaxPageButtons = 5;
// Category buttons and the exit: 104 × 56 side by side from x 384 at y 544.
constexpr i32 kButtonY = 544;
i32 ButtonX(i32 k) { return 384 + 104 * k; }

// Both edges inside.
bool Inside(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}
bool InsideButton(i32 x, i32 y, i32 k) {
  return Inside(x, y, ButtonX(k), kButtonY, ButtonX(k) + 104, 600);
}

}  // namespace

CExtraGallery::CExtraGallery(CGameApp& app) : m_App(app) {
  SetHandler(0, static_cast<CTask::Handler>(&CExtraGallery::EventProc));
}

CExtraGallery::~CExtraGallery() {
  // The task manager would otherwise keep a pointer to the destroyed screen.
  if (IsListed()) m_App.GetTaskManager()->RemoveTask(this);
}

bool CExtraGallery::IsListed() { return m_App.GetTaskManager()->Contains(this) != 0; }

void CExtraGallery::EnableCommands(bool title, bool save, bool load, bool system) {
  m_App.EnableMenuCommand(IDM_RETURN_TO_TITLE, title);
  m_App.EnableMenuCommand(IDM_SAVE, save);
  m_App.EnableMenuCommand(IDM_LOAD, load);
  m_App.EnableMenuCommand(IDM_SYSTEM, system);
}

void CExtraGallery::LoadPicture(Surface s, const std::string& name) {
  m_Surfaces[s].Release();
  m_Surfaces[s].Load(name, &m_App.GetArchive(kArcPict));
}

void CExtraGallery::Open(CDirectDrawSurface* backdrop, u32) {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  // Close leaves the link waiting, so without this a gallery opened again would ignore its input
  // and events.
  m_WaitLink.SetWaiting(0);
  EnableCommands(true, false, false, false);
  m_nCategory = kED;
  m_nPage = m_nVariation = m_nViewRequest = m_nLastHit = 0;
  m_nSelected = -1;
  m_nState = kPageShown;
  m_App.PlayBgm("20.ogg", 1, 0);
  LoadPicture(kParts, "OMAKE_PARTS.BMP");
  LoadPage(m_nCategory, m_nPage);
  for (Surface s : {kBackdrop, kAfter, kBefore}) {
    m_Surfaces[s].Release();
    m_Surfaces[s].Create(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  if (backdrop) {
    CopyWhole(&m_Surfaces[kBackdrop], backdrop);
  } else {
    // The backdrop is what the exit fades to; without one from the caller, the title screen is
    // drawn for it.
    m_App.GetTitle().Draw(&m_Surfaces[kBackdrop], 1);
  }
  // The fade needs both images ready: the screen as it is now and the first page, which DrawPage
  // can draw only after the parts and the page's pictures are loaded.
  CopyWhole(&m_Surfaces[kBefore], m_App.GetDraw()->GetBackSurface());
  DrawPage(&m_Surfaces[kAfter]);
  Fade(1000, true);
}

void CExtraGallery::Fade(u32 ms, bool skippable) {
  CTransCross& cross = m_App.GetCross();
  cross.Start(ms, m_App.GetDraw()->GetBackSurface(), &m_Surfaces[kBefore], &m_Surfaces[kAfter], 1,
              nullptr);
  cross.SetSkippable(skippable ? 1 : 0);
  // The link is set waiting here and holds the screen still until the transition wakes it.
  cross.GetWaitLink().SetTarget(&m_WaitLink);
  m_WaitLink.SetWaiting(1);
}

void CExtraGallery::LoadPage(i32 category, i32 page) {
  m_nPageCount = kPages[category];
  LoadPicture(kPageBackground, kBackgrounds[category]);
  char sheet[64];
  std::snprintf(sheet, sizeof(sheet), "extra_sum%d-%d.bmp", category + 1, page + 1);
  LoadPicture(kSheet, sheet);
}

// The table holds the pages of all categories one after another, kSlots entries each. Category 1,
// page 1 follows the two pages of category 0 and one of its own, so its slot 3 is entry 3 * kSlots
// + 3.
i32 CExtraGallery::EntryIndex(i32 category, i32 page, i32 slot) {
  i32 basePage = page;
  for (i32 c = 0; c < category; ++c) basePage += kPages[c];
  return basePage * kSlots + slot;
}

u32 CExtraGallery::GetPictureFile(i32 category, i32 page, i32 slot, i32 variation,
                                  std::string* name) {
  const CExtraData& data = m_App.GetExtraData();
  const i32 index = EntryIndex(category, page, slot);
  // The table may be shorter than the pages have slots; a slot past its end has no picture.
  if (index >= data.GetExtCount()) return 0;
  const ExtraPictureSet& set = data.GetExtTable()[index];
  if (variation < 0 || variation >= set.pictureCount) return 0;
  *name = std::string(sjis::FieldText(set.pictures[variation].name, 36)) + ".bmp";
  return 1;
}

bool CExtraGallery::IsInArchive(const std::string& file) {
  // The name is cut to the archive's name size and lowered before the lookup, as the entries are
  // found by exact key.
  char key[kArcNameSize];
  sjis::CopyField(key, sizeof(key), file.c_str());
  LowerName(key);
  return m_App.GetArchive(kArcPict).Entries().contains(key);
}

i32 CExtraGallery::GetSlotState(i32 category, i32 page, i32 slot) {
  if (EntryIndex(category, page, slot) >= m_App.GetExtraData().GetExtCount()) return kEmpty;
  std::string name;
  if (!GetPictureFile(category, page, slot, 0, &name)) return kAbsent;
  // An entry whose first picture is named "x" marks a slot left empty on purpose, which is told
  // apart from a picture missing in the archive.
  if (name == "x.bmp") return kEmpty;
  return IsInArchive(name) ? kPresent : kAbsent;
}

// Neighbouring buttons share an edge, as both edges count as inside, and the first match wins: x
// 488 belongs to category buttons 0 and 1 and gives 0, unless 0 is the current category, which
// cannot be hit.
i32 CExtraGallery::HitTest(i32 x, i32 y) {
  for (i32 s = 0; s < kSlots; ++s) {
    const i32 sx = kSlotX[s % 4], sy = kSlotY[s / 4];
    if (Inside(x, y, sx, sy, sx + 120, sy + 90)) return kFirstSlot + s;
  }
  for (i32 k = 0; k < kMaxPageButtons && k < m_nPageCount; ++k) {
    if (Inside(x, y, 10 + 40 * k, 550, 50 + 40 * k, 600)) return kFirstPageButton + k;
  }
  for (i32 c = 0; c < kCategories; ++c) {
    if (c != m_nCategory && InsideButton(x, y, c)) return kFirstCategoryButton + c;
  }
  return InsideButton(x, y, 3) ? kExitButton : 0;
}

i32 CExtraGallery::MouseHit() {
  const MousePos p = g_Mouse.GetPos();
  return HitTest(static_cast<i32>(p.x), static_cast<i32>(p.y));
}

u32 CExtraGallery::OnCommand(i32 hit) {
  // With a picture open, a click anywhere goes on to the next variation, whatever it hits.
  if (m_nState == kPictureShown) return ShowPicture(m_nSelected, 0);
  if (hit >= kFirstPageButton && hit < kFirstPageButton + 4) {
    m_nPage = hit - kFirstPageButton;
  } else if (hit >= kFirstCategoryButton && hit < kFirstCategoryButton + kCategories) {
    m_nCategory = hit - kFirstCategoryButton;
    m_nPage = 0;
    m_App.PlayBgm("20.ogg", 1, 0);
  } else if (hit == kExitButton) {
    // Only the state changes here. The fade to the backdrop runs first, and EventProc calls Close
    // when it is over.
    m_nState = kClosing;
    m_nPage = 0;
  } else if (hit >= kFirstSlot && hit < kFirstSlot + kSlots) {
    m_nSelected = hit - kFirstSlot;
    m_nVariation = 0;
    // A slot without a picture leaves the page as it is, with no fade.
    if (GetSlotState(m_nCategory, m_nPage, m_nSelected) != kPresent) return 0;
    return ShowPicture(m_nSelected, 0);
  }
  LoadPage(m_nCategory, m_nPage);
  CDirectDrawSurface& before = m_Surfaces[kBefore];
  CopyWhole(&before, m_App.GetDraw()->GetBackSurface());
  // The fade starts from the current screen with the new page's button already marked. LoadPage
  // has to run before this, as it sets the page count.
  if (m_nPageCount > 1) {
    before.Blt(10 + 40 * m_nPage, 550, 40, 50, &m_Surfaces[kParts], 40 * m_nPage, 444, 1);
  }
  if (hit == kExitButton) {
    CopyWhole(&m_Surfaces[kAfter], &m_Surfaces[kBackdrop]);
  } else {
    DrawPage(&m_Surfaces[kAfter]);
  }
  Fade(500, true);
  return 1;
}

// Shows the picture at m_nVariation, which is moved on past each one shown, so the next call shows
// the following one. Pictures absent from the archive are skipped: with three variations and the
// second absent, the first call shows 0, the next 2, and the third finds none and goes back to the
// page, as a right click does at once.
u32 CExtraGallery::ShowPicture(i32 slot, u32 rightClick) {
  CDirectDrawSurface& picture = m_Surfaces[kPicture];
  picture.Release();
  CopyWhole(&m_Surfaces[kBefore], m_App.GetDraw()->GetBackSurface());
  std::string name;
  bool found = false;
  while (GetPictureFile(m_nCategory, m_nPage, slot, m_nVariation, &name)) {
    if (IsInArchive(name)) {
      found = true;
      break;
    }
    ++m_nVariation;
  }
  if (!found || rightClick) {
    DrawPage(&m_Surfaces[kAfter]);
    m_nState = kPageShown;
    Fade(1000, false);
    m_nVariation = 0;
    return 1;
  }
  picture.Load(name, &m_App.GetArchive(kArcPict));
  m_nState = kPictureShown;
  const ExtraPicture& p = m_App.GetExtraData()
                              .GetExtTable()[EntryIndex(m_nCategory, m_nPage, slot)]
                              .pictures[m_nVariation];
  if (p.displayType == 0) {
    m_Surfaces[kAfter].Blt(0, 0, kWidth, kHeight, &picture, 0, 0, 0);
    Fade(500, false);
    ++m_nVariation;
  } else if (p.displayType == 1 && m_nViewRequest == 0) {
    m_Surfaces[kAfter].Blt(0, 0, kWidth, kHeight, &picture, p.p1, p.p2, 0);
    Fade(500, false);
    m_nViewRequest = 1;
  } else if (p.displayType == 1) {
    CTransScroll& scroll = m_App.GetScroll();
    // A pan that goes nowhere starts nothing and would never wake the screen: the view it
    // would end on already shows.
    if (scroll.Start(static_cast<u32>(p.p5), p.p1, p.p2, p.p3, p.p4,
                     m_App.GetDraw()->GetBackSurface(), &picture, 1, nullptr)) {
      scroll.SetSkippable(1);
      scroll.GetWaitLink().SetTarget(&m_WaitLink);
      m_WaitLink.SetWaiting(1);
    }
    ++m_nVariation;
  }
  return 1;
}

void CExtraGallery::EventProc() {
  // Both flags are cleared before the state is looked at, so the step after a transition runs in
  // the same call that notices its end.
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  switch (m_nState) {
    case kPageShown:
      DrawPage(m_App.GetDraw()->GetBackSurface());
      return;
    case kPictureShown:
      if (m_nViewRequest == 1) {
        ShowPicture(m_nSelected, 0);
        // Reset only after the call: ShowPicture reads the request to tell the pan from the first
        // view.
        m_nViewRequest = 0;
      }
      return;
    case kClosing:
      Close();
      // Keeps a later call from closing a second time.
      m_nState = kClosed;
      return;
    default:
      return;
  }
}

LRESULT CExtraGallery::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
      m_nPressed = 1;
      return 0;
    case WM_LBUTTONUP: {
      m_nPressed = 0;
      const i32 hit = MouseHit();
      m_nLastHit = hit;
      return OnCommand(hit);
    }
    case WM_RBUTTONUP:
      if (m_nState == kPageShown) {
        // A right click on the page counts as a click on the exit button; on a picture it goes
        // back to the page.
        m_nLastHit = kExitButton;
        OnCommand(kExitButton);
        return 1;
      }
      if (m_nState == kPictureShown) {
        ShowPicture(m_nSelected, 1);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void CExtraGallery::DrawSlots(CDirectDrawSurface* target, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  for (i32 s = 0; s < kSlots; ++s) {
    if (GetSlotState(m_nCategory, m_nPage, s) != kPresent) continue;
    const i32 x = kSlotX[s % 4], y = kSlotY[s / 4];
    // The frame goes under the thumbnail and reaches 4 pixels past it on both sides; the highlight
    // for the slot under the mouse is drawn last, over both.
    target->Blt(x - 4, y - 1, 128, 95, parts, 432, 0, 2);
    target->Blt(x, y, 120, 90, &m_Surfaces[kSheet], 120 * (s % 4), 90 * (s / 4), 0);
    if (hover == kFirstSlot + s) {
      target->Blt(x - 4, y - 1, 128, 95, parts, m_nPressed ? 560 : 432, 95, 2);
    }
  }
}

void CExtraGallery::DrawPageStrip(CDirectDrawSurface* target, i32 hover) {
  if (m_nPageCount <= 1) return;
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  // The strip's picture depends on the page count: two pages take the one at y 194, three would
  // take y 244.
  target->Blt(10, 550, 280, 50, parts, 432, 194 + 50 * (m_nPageCount - 2), 1);
  for (i32 k = 0; k < m_nPageCount; ++k) {
    if (hover != kFirstPageButton + k) continue;
    target->Blt(10 + 40 * k, 550, 40, 50, parts, 40 * k, m_nPressed ? 444 : 394, 1);
  }
  // Drawn after the hover picture, so the current page's button looks the same with the mouse on
  // it.
  target->Blt(10 + 40 * m_nPage, 550, 40, 50, parts, 40 * m_nPage, 444, 1);
}

void CExtraGallery::DrawButtons(CDirectDrawSurface* target, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  for (i32 c = 0; c < kCategories; ++c) {
    const bool current = c == m_nCategory;
    // Nothing is drawn for a button that is neither current nor under the mouse; the page
    // background shows there.
    if (!current && hover != kFirstCategoryButton + c) continue;
    target->Blt(ButtonX(c), kButtonY, 104, 56, parts, 104 * c, current || m_nPressed ? 282 : 338,
                1);
  }
  if (hover == kExitButton) {
    target->Blt(ButtonX(3), kButtonY, 104, 56, parts, 312, m_nPressed ? 170 : 226, 1);
  }
}

// Serves both the fades' end image and the screen of each idle frame. The mouse is read once, so
// all parts agree on what it is over, and the background comes first because it covers the whole
// target.
void CExtraGallery::DrawPage(CDirectDrawSurface* target) {
  const i32 hover = MouseHit();
  target->Blt(0, 0, kWidth, kHeight, &m_Surfaces[kPageBackground], 0, 0, 0);
  DrawSlots(target, hover);
  DrawPageStrip(target, hover);
  DrawButtons(target, hover);
}

void CExtraGallery::Close() {
  SetKill(1);
  SetRemovePending(1);
  // Leaving the link waiting shuts off EventProc and WndProc, whose drawing would need the images
  // released below. WakeTarget then lets whoever waits for the gallery go on.
  m_WaitLink.SetWaiting(1);
  m_WaitLink.WakeTarget();
  for (CDirectDrawSurface& s : m_Surfaces) s.Release();
  EnableCommands(false, false, true, true);
  m_App.StopBgm();
}
