#pragma once
// What the stand-alone extras screens share: their pictures begin with the screen before a fade
// and the drawn page, they wait for the cross-fade between those two, turn pages, set the window
// commands and ask the return to the title.
#include "application/extras/inside_rect.h"
#include "application/extras/picture_screen.h"

class CStandAloneScreen : public CPictureScreen {
 public:
  // The states every screen has; each adds its own as 2.
  enum State : i32 { kClosed = 0, kPageShown = 1, kClosing = 3 };
  enum SharedSurface : i32 { kSnapshot, kPage, kSharedSurfaces };
  // Hit codes of the page buttons.
  static constexpr i32 kNextPage = 1, kPreviousPage = 2;
  // Where a screen's page buttons are, each w × h; its parts picture holds "next" at (0, 0) and
  // "previous" at (w, 0).
  struct PageButtons {
    i32 nextX, nextY, previousX, previousY, w, h;
  };

  // Asks while the screen is listed and no other question is; a yes closes the screen once no
  // fade draws from its pictures any more. 0 when the screen is not listed, else 1.
  u32 ConfirmReturnToTitle();

  i32 GetPage() const { return m_nPage; }
  i32 GetPageCount() const { return m_nPages; }

 protected:
  using CPictureScreen::CPictureScreen;

  // Listed with the page shown.
  void Show();
  // Shown, the snapshot and page surfaces made, on the first of the pages that `entries` fill
  // at `perPage` a page, with the commands of a screen over the title: "return to title" only.
  void Enter(i32 entries, i32 perPage);
  // From `from` (null: the screen as it is) to the page surface; the screen waits for the fade.
  void FadeToPage(u32 ms, bool skippable, CDirectDrawSurface* from = nullptr);
  // "next" while a later page exists, "previous" from the second page on.
  void DrawPageButtons(CDirectDrawSurface* target, const PageButtons& b, i32 parts);
  // kNextPage, kPreviousPage or 0, each only where it is drawn.
  i32 HitPageButtons(i32 x, i32 y, const PageButtons& b) const;
  // Unlisted, the opener woken, the title's commands back.
  void CloseToTitle();

  i32 m_nPage = 1;  // from 1
  i32 m_nPages = 1;
};
