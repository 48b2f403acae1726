/*
 * Turns mouse messages into page changes, full-screen pictures and the exit. Each such change puts
 * the old view in kBefore and the coming one in kAfter, then starts a cross-fade. While the fade
 * runs, the wait link holds back both WndProc and Step; after it, Step acts on m_nState by
 * redrawing the page, starting a pending pan or closing. m_nVariation carries the place within an
 * entry's pictures from one click to the next, and subclasses supply the page drawing and the
 * meaning of the hit codes.
 */
#include "application/extras/extras_screen.h"

#include "application/extras/extra_data.h"
#include "application/extras/inside_rect.h"
#include "application/game_app.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;
constexpr i32 kSlotXs[] = {20, 151, 282, 413};
constexpr i32 kSlotYs[] = {67, 164, 261, 358};
constexpr i32 kMaxPageButtons = 5;
constexpr i32 kButtonY = 544, kExitX = 696;

// The 104 × 56 button of the bottom row at `left`.
bool InsideButton(i32 x, i32 y, i32 left) {
  return InsideRect(x, y, left, kButtonY, left + 104, kHeight);
}

}  // namespace

// `surfaces` must be at least kSharedSurfaces, because the methods here index the shared surfaces
// without a range check.
CExtrasScreen::CExtrasScreen(CGameApp& app, Codes codes, i32 surfaces)
    : CPictureScreen(app, surfaces, static_cast<CTask::Handler>(&CExtrasScreen::EventProc)),
      m_Codes(codes) {}

void CExtrasScreen::Enter() {
  List();
  m_App.EnableScreenCommands(true, false, false, false);
  // A pan request left over from an earlier visit would otherwise make the next picture start with
  // its pan instead of its still view.
  m_nViewRequest = m_nLastHit = 0;
  m_nState = m_Codes.pageShown;
  m_App.PlayBgm("20.ogg", 1, 0);
}

void CExtrasScreen::FadeInOver(CDirectDrawSurface* backdrop) {
  for (Surface s : {kBackdrop, kAfter, kBefore}) {
    m_Surfaces[s].Release();
    m_Surfaces[s].Create(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  // The backdrop is copied because it is needed again much later: ChangePage fades to it on exit.
  if (backdrop) {
    CopyWhole(&m_Surfaces[kBackdrop], backdrop);
  } else {
    m_App.GetTitle().Draw(&m_Surfaces[kBackdrop], 1);
  }
  CopyWhole(&m_Surfaces[kBefore], m_App.GetDraw()->GetBackSurface());
  DrawPage(&m_Surfaces[kAfter]);
  Fade(1000, true);
}

void CExtrasScreen::Fade(u32 ms, bool skippable) {
  m_App.CrossFade(&m_Surfaces[kBefore], &m_Surfaces[kAfter], ms, skippable, m_WaitLink);
}

void CExtrasScreen::CopyBackWithPageButton() {
  CDirectDrawSurface& before = m_Surfaces[kBefore];
  CopyWhole(&before, m_App.GetDraw()->GetBackSurface());
  // With a single page there is no strip to press. For m_nPage 2 the pressed button goes to x = 10
  // + 80 = 90 and comes from x = 80 of the parts picture.
  if (m_nPageCount > 1) {
    before.Blt(10 + 40 * m_nPage, 550, 40, 50, &m_Surfaces[kParts], 40 * m_nPage, 444, 1);
  }
}

u32 CExtrasScreen::ChangePage(i32 hit) {
  const bool leaving = hit == m_Codes.exitButton;
  // The closing state can be set before the fade starts, since Step does not run until the fade
  // has ended.
  if (leaving) {
    m_nState = m_Codes.closing;
    m_nPage = 0;
  }
  PreparePageChange();
  if (leaving) {
    CopyWhole(&m_Surfaces[kAfter], &m_Surfaces[kBackdrop]);
  } else {
    DrawPage(&m_Surfaces[kAfter]);
  }
  Fade(500, true);
  return 1;
}

u32 CExtrasScreen::ClickSlot(i32 s) {
  // The selection moves and the variation restarts even when the slot turns out not to open.
  m_nSelected = s;
  m_nVariation = 0;
  return CanOpen(s) ? ShowNext(0) : 0;
}

u32 CExtrasScreen::PictureFile(const ExtraPictureSet& set, i32 variation, std::string* name) {
  // A failed lookup leaves `name` untouched and ends the search loop in ShowNextPicture.
  if (variation < 0 || variation >= set.pictureCount) return 0;
  *name = PictureFileName(set.pictures[variation].name);
  return 1;
}

void CExtrasScreen::ShowNextPicture(const ExtraPictureSet* set, u32 rightClick) {
  CDirectDrawSurface& picture = m_Surfaces[kPicture];
  picture.Release();
  // Taken before the outcome is known, since both the next picture and the return to the page fade
  // from it.
  CopyWhole(&m_Surfaces[kBefore], m_App.GetDraw()->GetBackSurface());
  std::string name;
  bool found = false;
  // Pictures not yet shown in play are passed over. With three pictures and the second unseen, the
  // first leaves m_nVariation at 1, the next call moves it to 2 and shows the third, and the call
  // after that finds nothing at 3 and returns to the page.
  while (set && PictureFile(*set, m_nVariation, &name)) {
    if (IsShown(name)) {
      found = true;
      break;
    }
    ++m_nVariation;
  }
  if (!found || rightClick) {
    DrawPage(&m_Surfaces[kAfter]);
    m_nState = m_Codes.pageShown;
    Fade(1000, false);
    m_nVariation = 0;
    return;
  }
  picture.Load(name, &m_App.GetArchive(kArcPict));
  m_nState = m_Codes.pictureShown;
  const ExtraPicture& p = set->pictures[m_nVariation];
  if (p.displayType == 0) {
    m_Surfaces[kAfter].Blt(0, 0, kWidth, kHeight, &picture, 0, 0, 0);
    Fade(500, false);
    ++m_nVariation;
  } else if (p.displayType == 1 && m_nViewRequest == 0) {
    m_Surfaces[kAfter].Blt(0, 0, kWidth, kHeight, &picture, p.p1, p.p2, 0);
    Fade(500, false);
    m_nViewRequest = 1;
  } else if (p.displayType == 1) {
    m_App.PanPicture(&picture, p, m_WaitLink);
    ++m_nVariation;
  }
}

void CExtrasScreen::EventProc() {
  if (!Waiting()) Step();
}

void CExtrasScreen::Step() {
  if (m_nState == m_Codes.pageShown) {
    DrawPage(m_App.GetDraw()->GetBackSurface());
  } else if (m_nState == m_Codes.pictureShown) {
    if (m_nViewRequest == 1) {
      ShowNext(0);
      // Cleared only after the call, because ShowNextPicture reads the request to choose the pan
      // over the still view.
      m_nViewRequest = 0;
    }
  } else if (m_nState == m_Codes.closing) {
    CloseToTitle();
  }
}

LRESULT CExtrasScreen::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
      m_nPressed = 1;
      return 0;
    case WM_LBUTTONUP: {
      m_nPressed = 0;
      const i32 hit = MouseHit();
      m_nLastHit = hit;
      return Click(hit);
    }
    case WM_RBUTTONUP:
      if (m_nState == m_Codes.pageShown) {
        m_nLastHit = m_Codes.exitButton;
        Click(m_Codes.exitButton);
        return 1;
      }
      if (m_nState == m_Codes.pictureShown) {
        ShowNext(1);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

i32 CExtrasScreen::SlotX(i32 s) { return kSlotXs[s % 4]; }
i32 CExtrasScreen::SlotY(i32 s) { return kSlotYs[s / 4]; }

i32 CExtrasScreen::HitSlot(i32 x, i32 y) {
  for (i32 s = 0; s < kSlots; ++s) {
    if (InsideRect(x, y, SlotX(s), SlotY(s), SlotX(s) + 120, SlotY(s) + 90)) return s;
  }
  return -1;
}

i32 CExtrasScreen::HitPageButton(i32 x, i32 y) const {
  // Neighbouring buttons share an edge column: x = 50 lies in both the first and the second, and
  // the lower index wins.
  for (i32 k = 0; k < kMaxPageButtons && k < m_nPageCount; ++k) {
    if (InsideRect(x, y, 10 + 40 * k, 550, 50 + 40 * k, kHeight)) return k;
  }
  return -1;
}

i32 CExtrasScreen::HitButtons(i32 x, i32 y, std::span<const Button> buttons, i32 current) const {
  for (const Button& b : buttons) {
    if (b.hit != current && InsideButton(x, y, b.x)) return b.hit;
  }
  return InsideButton(x, y, kExitX) ? m_Codes.exitButton : 0;
}

void CExtrasScreen::DrawPlate(CDirectDrawSurface* target, i32 s, i32 sx) {
  target->Blt(SlotX(s) - 4, SlotY(s) - 1, 128, 95, &m_Surfaces[kParts], sx, 0, 2);
}

void CExtrasScreen::DrawSlot(CDirectDrawSurface* target, i32 s, bool hovered) {
  const i32 x = SlotX(s), y = SlotY(s);
  DrawPlate(target, s, 432);
  // Slot 6 is column 2, row 1: it is drawn at (282, 164) from (240, 90) of the sheet.
  target->Blt(x, y, 120, 90, &m_Surfaces[kSheet], 120 * (s % 4), 90 * (s / 4), 0);
  if (hovered) {
    target->Blt(x - 4, y - 1, 128, 95, &m_Surfaces[kParts], m_nPressed ? 560 : 432, 95, 2);
  }
}

void CExtrasScreen::DrawPageStrip(CDirectDrawSurface* target, i32 hoveredButton) {
  if (m_nPageCount <= 1) return;
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  // The parts picture stacks one strip per page count, 50 pixels apart: two pages use row 194 and
  // five use row 344, just above the button rows at 394 and 444.
  target->Blt(10, 550, 280, 50, parts, 432, 194 + 50 * (m_nPageCount - 2), 1);
  if (hoveredButton >= 0 && hoveredButton < m_nPageCount) {
    const i32 k = hoveredButton;
    target->Blt(10 + 40 * k, 550, 40, 50, parts, 40 * k, m_nPressed ? 444 : 394, 1);
  }
  target->Blt(10 + 40 * m_nPage, 550, 40, 50, parts, 40 * m_nPage, 444, 1);
}

void CExtrasScreen::DrawButtons(CDirectDrawSurface* target, std::span<const Button> buttons,
                                i32 current, i32 sy, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  for (const Button& b : buttons) {
    const bool isCurrent = b.hit == current;
    if (!isCurrent && hover != b.hit) continue;
    target->Blt(b.x, kButtonY, 104, 56, parts, b.sx, isCurrent || m_nPressed ? sy : sy + 56, 1);
  }
  if (hover == m_Codes.exitButton) {
    target->Blt(kExitX, kButtonY, 104, 56, parts, 312, m_nPressed ? 170 : 226, 1);
  }
}

void CExtrasScreen::CloseToTitle() {
  // This releases the backdrop and the fade pictures too, so on the exit path it has to wait until
  // the closing fade is over.
  Unlist();
  m_WaitLink.WakeTarget();
  m_App.EnableScreenCommands(false, false, true, true);
  m_App.StopBgm();
}
