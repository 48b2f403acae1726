#pragma once
// What the stand-alone extras screens share: a full-screen task listed at the screens' priority
// with its handler in the window's chain, its pictures (the screen before a fade and the drawn
// page come first), the cross-fade between those two that it waits for, the window commands it
// sets, and its question of the return to the title.
#include <string>
#include <vector>

#include "application/inside_rect.h"
#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;

class CStandAloneScreen : public CTask, public CMessageHandler {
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

  ~CStandAloneScreen() override;

  // Asks while the screen is listed and no other question is; a yes closes the screen once no
  // fade draws from its pictures any more. 0 when the screen is not listed, else 1.
  u32 ConfirmReturnToTitle();

  CWaitLink& GetWaitLink() { return m_WaitLink; }
  bool IsListed();
  i32 GetState() const { return m_nState; }
  i32 GetPage() const { return m_nPage; }
  i32 GetPageCount() const { return m_nPages; }
  CDirectDrawSurface& GetSurface(i32 s) { return m_Surfaces[static_cast<std::size_t>(s)]; }
  virtual i32 HitTest(i32 x, i32 y) const = 0;

 protected:
  CStandAloneScreen(CGameApp& app, i32 surfaces, CTask::Handler eventProc);

  // Listed at the screens' priority with its handler, the page shown.
  void List();
  // Listed, the snapshot and page surfaces made, on the first of the pages that `entries` fill
  // at `perPage` a page, with the commands of a screen over the title: "return to title" only.
  void Enter(i32 entries, i32 perPage);
  // A missing picture leaves the surface empty.
  void LoadPicture(i32 s, const std::string& name);
  // From `from` (null: the screen as it is) to the page surface; the screen waits for the fade.
  void FadeToPage(u32 ms, bool skippable, CDirectDrawSurface* from = nullptr);
  // The wait-link bookkeeping of a frame: true while the screen still waits.
  bool Waiting();
  // The hit code under the mouse.
  i32 MouseHit() const;
  // "next" while a later page exists, "previous" from the second page on.
  void DrawPageButtons(CDirectDrawSurface* target, const PageButtons& b, i32 parts);
  // kNextPage, kPreviousPage or 0, each only where it is drawn.
  i32 HitPageButtons(i32 x, i32 y, const PageButtons& b) const;
  // Unlisted, its pictures released.
  void Unlist();
  // Unlisted, the opener woken, the title's commands back.
  void CloseToTitle();

  CGameApp& m_App;
  CWaitLink m_WaitLink;
  std::vector<CDirectDrawSurface> m_Surfaces;
  i32 m_nState = kClosed;
  i32 m_nPage = 1;  // from 1
  i32 m_nPages = 1;
};
