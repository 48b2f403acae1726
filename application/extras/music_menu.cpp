/*
 * Shows a four-row track menu and plays the row that is clicked. EventProc redraws it every frame
 * while the page is shown, taking the highlight from the mouse, the button state and whether music
 * is still playing. WndProc acts on button releases, and Close unlists the screen and wakes the
 * task waiting on it.
 */
#include "application/extras/music_menu.h"

#include "application/game_app.h"

namespace {

constexpr i32 kRowX = 15, kRowWidth = 432, kRowHeight = 28;
// The first row's hit rectangle is one pixel taller than the others: it starts on its top edge.
constexpr i32 kRowTop[CMusicMenu::kRows] = {232, 261, 289, 317};
i32 RowY(i32 row) { return 232 + kRowHeight * row; }
constexpr i32 kButtonX = 15, kButtonY = 544, kButtonWidth = 120, kButtonHeight = 56;

}  // namespace

CMusicMenu::CMusicMenu(CGameApp& app)
    : CStandAloneScreen(app, kSurfaceCount, static_cast<CTask::Handler>(&CMusicMenu::EventProc)) {}

i32 CMusicMenu::HitTest(i32 x, i32 y) {
  for (i32 r = 0; r < kRows; ++r) {
    // The lower rows start one pixel below their drawn top because edges count as inside: row 0
    // ends at 260 and row 1 takes 261 to 288, so no pixel belongs to two rows.
    if (InsideRect(x, y, kRowX, kRowTop[r], kRowX + kRowWidth, RowY(r) + kRowHeight)) return r + 1;
  }
  const bool button =
      InsideRect(x, y, kButtonX, kButtonY, kButtonX + kButtonWidth, kButtonY + kButtonHeight);
  return button ? kCloseButton : 0;
}

void CMusicMenu::Draw(CDirectDrawSurface* target) {
  const i32 hover = MouseHit();
  const bool playing = m_App.IsBgmPlaying() != 0;
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  target->Blt(0, 0, 800, 600, &m_Surfaces[kBackground], 0, 0, 0);
  for (i32 r = 0; r < kRows; ++r) {
    // The parts picture holds three blocks of four rows, each 4 × 28 = 112 high: hovered at 0,
    // pressed at 112, playing at 224. Row 2 when pressed comes from 112 + 56 = 168. The playing
    // look wins over the mouse, and −1 leaves the background's own row visible.
    i32 source = -1;
    if (r == m_nPlayingRow && playing) {
      source = 224;
    } else if (hover == r + 1) {
      source = m_nButtonDown ? 112 : 0;
    }
    if (source < 0) continue;
    target->Blt(kRowX, RowY(r), kRowWidth, kRowHeight, parts, 0, source + kRowHeight * r, 0);
  }
  if (hover == kCloseButton) {
    target->Blt(kButtonX, kButtonY, kButtonWidth, kButtonHeight, parts,
                m_nButtonDown ? kButtonWidth : 0, 336, 0);
  }
}

void CMusicMenu::EventProc() {
  if (Waiting()) return;
  if (m_nState == kPageShown) Draw(m_App.GetDraw()->GetBackSurface());
  if (m_nState == kClosing) Close();
}

// The rows play the music table's first four tracks.
void CMusicMenu::SelectRow(i32 row) {
  m_nPlayingRow = row;
  m_App.StopBgm();
  m_App.PlayBgm(MusicTrackFile(m_App.GetExtraData(), row).c_str(), 0, 0);
}

LRESULT CMusicMenu::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || m_nState != kPageShown) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
      m_nButtonDown = 1;
      return 0;
    case WM_LBUTTONUP: {
      m_nButtonDown = 0;
      const i32 hit = MouseHit();
      if (hit == kCloseButton) {
        Close();
      } else if (hit != 0) {
        SelectRow(hit - 1);
      }
      return hit != 0;
    }
    case WM_RBUTTONUP:
      Close();
      return 1;
    default:
      return 0;
  }
}

// Unlike the other screens it leaves save and load greyed and the return to title on.
void CMusicMenu::Close() {
  // Unlist also sets the state to 0, so EventProc neither draws from the released pictures nor
  // closes a second time.
  Unlist();
  m_WaitLink.WakeTarget();
  m_App.EnableScreenCommands(true, false, false, true);
  m_App.StopBgm();
}
