/*
 * Runs the music menu as a listed task with its own message handler. Open loads the pictures and
 * sets the state to shown; each frame EventProc draws the menu, and WndProc turns clicks into
 * SelectRow or Close. Drawing and clicking share MouseHit, so the row that lights up is the row a
 * click plays. Close releases the pictures, wakes the waiter and stops the music.
 */
#include "application/music_menu.h"

#include "application/game_app.h"
#include "application/sound_mode.h"
#include "engine/mouse.h"

namespace {

constexpr i32 kRowX = 15, kRowWidth = 432, kRowHeight = 28;
// The first row's hit rectangle is one pixel taller than the others: it starts on its top edge.
constexpr i32 kRowTop[CMusicMenu::kRows] = {232, 261, 289, 317};
// Rows are drawn 28 pixels apart: row 2 starts at 232 + 56 = 288, one pixel above its hit
// rectangle at 289.
i32 RowY(i32 row) { return 232 + kRowHeight * row; }
constexpr i32 kButtonX = 15, kButtonY = 544, kButtonWidth = 120, kButtonHeight = 56;

bool Inside(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  // Both edges count as inside. Row 0 therefore takes y 232 to 260 and row 1 takes 261 to 288,
  // which is why the later tops are shifted by one: no pixel belongs to two rows.
  return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

CMusicMenu::CMusicMenu(CGameApp& app) : m_App(app) {
  SetHandler(0, static_cast<CTask::Handler>(&CMusicMenu::EventProc));
}

CMusicMenu::~CMusicMenu() {
  // The task list refers to this object, so a menu destroyed while listed has to leave it first.
  if (IsListed()) m_App.GetTaskManager()->RemoveTask(this);
}

bool CMusicMenu::IsListed() { return m_App.GetTaskManager()->Contains(this) != 0; }

void CMusicMenu::Open() {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  // Close leaves the link waiting; unless it is cleared here, a reopened menu would neither draw
  // nor take clicks.
  m_WaitLink.SetWaiting(0);
  m_nButtonDown = 0;
  const char* names[kSurfaceCount] = {"music_menu_BG.bmp", "music_menu_parts.bmp"};
  for (i32 s = 0; s < kSurfaceCount; ++s) {
    // Close released the pictures, so they are loaded again on every opening.
    m_Surfaces[s].Release();
    m_Surfaces[s].Load(names[s], &m_App.GetArchive(kArcPict));
  }
  m_nState = kShown;
}

i32 CMusicMenu::HitTest(i32 x, i32 y) const {
  for (i32 r = 0; r < kRows; ++r) {
    if (Inside(x, y, kRowX, kRowTop[r], kRowX + kRowWidth, RowY(r) + kRowHeight)) return r + 1;
  }
  const bool button =
      Inside(x, y, kButtonX, kButtonY, kButtonX + kButtonWidth, kButtonY + kButtonHeight);
  return button ? kCloseButton : 0;
}

i32 CMusicMenu::MouseHit() const {
  const MousePos p = g_Mouse.GetPos();
  return HitTest(static_cast<i32>(p.x), static_cast<i32>(p.y));
}

void CMusicMenu::Draw(CDirectDrawSurface* target) {
  const i32 hover = MouseHit();
  const bool playing = m_App.IsBgmPlaying() != 0;
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  target->Blt(0, 0, 800, 600, &m_Surfaces[kBackground], 0, 0, 0);
  for (i32 r = 0; r < kRows; ++r) {
    i32 source = -1;
    // The playing row's picture wins over hover and press. The parts picture stacks three blocks
    // of four rows: hover from 0, pressed from 112, playing from 224. Row 2 when pressed is thus
    // read at 112 + 56 = 168.
    if (r == m_nPlayingRow && playing) {
      source = 224;
    } else if (hover == r + 1) {
      source = m_nButtonDown ? 112 : 0;
    }
    // A row that is neither playing nor under the pointer is left as the background shows it.
    if (source < 0) continue;
    target->Blt(kRowX, RowY(r), kRowWidth, kRowHeight, parts, 0, source + kRowHeight * r, 0);
  }
  if (hover == kCloseButton) {
    target->Blt(kButtonX, kButtonY, kButtonWidth, kButtonHeight, parts,
                m_nButtonDown ? kButtonWidth : 0, 336, 0);
  }
}

void CMusicMenu::EventProc() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  if (m_nState == kShown) Draw(m_App.GetDraw()->GetBackSurface());
}

// The rows play the music table's first four tracks.
void CMusicMenu::SelectRow(i32 row) {
  // Choosing the row that already plays stops its track and starts it again.
  m_nPlayingRow = row;
  m_App.StopBgm();
  m_App.PlayBgm(MusicTrackFile(m_App.GetExtraData(), row).c_str(), 0, 0);
}

LRESULT CMusicMenu::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || m_nState != kShown) return 0;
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
      // Only a release on a row or the button is reported as handled; elsewhere the answer is 0.
      return hit != 0;
    }
    case WM_RBUTTONUP:
      Close();
      return 1;
    default:
      return 0;
  }
}

void CMusicMenu::Close() {
  for (CDirectDrawSurface& s : m_Surfaces) s.Release();
  SetKill(1);
  SetRemovePending(1);
  m_WaitLink.SetWaiting(1);
  // From here WndProc ignores input and EventProc draws nothing, even if the task is still listed.
  m_nState = kClosed;
  m_WaitLink.WakeTarget();
  m_App.EnableScreenCommands(true, false, false, true);
  m_App.StopBgm();
}

u32 CMusicMenu::ConfirmReturnToTitle() {
  const u32 answer = m_App.AskScreenReturnToTitle(this);
  if (answer == CConfirmDialog::kAnswerYes && m_nState == kShown) Close();
  // Any answer but 0 is reported as 1, a "no" included; only "yes" closes the menu.
  return answer != 0;
}
