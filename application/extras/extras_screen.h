#pragma once
// What the extras screen and the bonus gallery have in common: a full-screen task over the title
// with pages of 4 × 4 thumbnails, a page strip and a row of buttons along the bottom edge, the
// cross-fades between its pictures, the full-screen show of an entry's pictures one after the
// other, and the way back to the title.
#include <span>
#include <string>

#include "application/extras/picture_screen.h"

struct ExtraPictureSet;

class CExtrasScreen : public CPictureScreen {
 public:
  // The surfaces both screens use; a screen may hold more after these.
  enum Surface {
    kBefore,          // the screen before a fade
    kAfter,           // the screen after a fade
    kPageBackground,  // the page's background
    kParts,           // the parts picture: frames, page strip, buttons
    kBackdrop,        // what the screen fades back to when it closes
    kSheet,           // the page's 16 thumbnails
    kPicture,         // the full-size picture shown
    kSharedSurfaces
  };
  static constexpr i32 kSlots = 16;
  // A button of the bottom row: its hit code, its place on the screen and in the parts picture.
  struct Button {
    i32 hit, x, sx;
  };

  virtual void DrawPage(CDirectDrawSurface* target) = 0;
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  // The screen goes and wakes the task that opened it (the title).
  void CloseToTitle();

  i32 GetPage() const { return m_nPage; }
  i32 GetPageCount() const { return m_nPageCount; }
  i32 GetSelected() const { return m_nSelected; }
  i32 GetVariation() const { return m_nVariation; }
  i32 GetLastHit() const { return m_nLastHit; }

 protected:
  // How a screen numbers its states and its exit button.
  struct Codes {
    i32 pageShown, pictureShown, closing, exitButton;
  };

  CExtrasScreen(CGameApp& app, Codes codes, i32 surfaces);

  // A click on `hit`; 1 when handled.
  virtual u32 Click(i32 hit) = 0;
  // The next picture of the selected entry; with the right button back to the page.
  virtual u32 ShowNext(u32 rightClick) = 0;
  // Whether a picture of the entry is shown or skipped.
  virtual bool IsShown(const std::string& file) = 0;
  // Whether slot `s` of the page opens its entry.
  virtual bool CanOpen(i32 s) = 0;
  // Before the fade of a page change: the page as it will be loaded, and the old picture.
  virtual void PreparePageChange() = 0;

  // The frame's work by state, once the screen no longer waits.
  void Step();

  // Listed as a screen, with the window's commands and the menu music of a screen over the title.
  void Enter();
  // Over `backdrop`, or the title picture without one, the page fades in from the screen.
  void FadeInOver(CDirectDrawSurface* backdrop);
  // The cross-fade from kBefore to kAfter on the back surface; the screen waits for it.
  void Fade(u32 ms, bool skippable);

  // The old picture of a page change: the back surface with the current page's button pressed.
  void CopyBackWithPageButton();
  // The fade of a page change, or of the exit (the screen closes once it has ended).
  u32 ChangePage(i32 hit);
  // A click on slot `s`: chosen from its first picture, and opened when it can be; 0 when not.
  u32 ClickSlot(i32 s);

  // The file of an entry's picture `variation` (its name + ".bmp"); 0 past the entry's last.
  static u32 PictureFile(const ExtraPictureSet& set, i32 variation, std::string* name);
  // The entry's next shown picture from the current variation on, full screen by its display
  // type; none left (or no entry), or the right button, fades back to the page.
  void ShowNextPicture(const ExtraPictureSet* set, u32 rightClick);

  static i32 SlotX(i32 s);
  static i32 SlotY(i32 s);
  // The slot or the page button under (x, y); -1 for none.
  static i32 HitSlot(i32 x, i32 y);
  i32 HitPageButton(i32 x, i32 y) const;
  // The buttons other than `current`, then the exit; 0 for none.
  i32 HitButtons(i32 x, i32 y, std::span<const Button> buttons, i32 current) const;

  // A slot's frame or plate from the parts picture at (sx, 0).
  void DrawPlate(CDirectDrawSurface* target, i32 s, i32 sx);
  // A slot that can be opened: its frame, its thumbnail and, under the mouse, its highlight.
  void DrawSlot(CDirectDrawSurface* target, i32 s, bool hovered);
  void DrawPageStrip(CDirectDrawSurface* target, i32 hoveredButton);
  // The current button always pressed (parts picture row `sy`), each other one under the mouse
  // pressed or raised (row sy + 56), and the exit under the mouse.
  void DrawButtons(CDirectDrawSurface* target, std::span<const Button> buttons, i32 current, i32 sy,
                   i32 hover);

  i32 m_nBasePage = 0;
  i32 m_nPageCount = 0;
  i32 m_nPage = 0;
  i32 m_nSelected = -1;
  i32 m_nVariation = 0;
  i32 m_nViewRequest = 0;
  i32 m_nPressed = 0;
  i32 m_nLastHit = 0;

 private:
  const Codes m_Codes;
};
