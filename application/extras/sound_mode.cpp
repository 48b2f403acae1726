/*
 * Plays the music table's tracks from a page of rows. Open draws the page to a surface and fades
 * to it; once the fade is over, EventProc follows the music and redraws the page straight on the
 * back surface, while WndProc turns mouse releases into actions. HitTest's codes tie drawing and
 * clicks together. PlayRow sets the row and m_dwPlaying together, and FollowMusic uses both to
 * tell when a track has ended.
 */
#include "application/extras/sound_mode.h"

#include "application/game_app.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;
constexpr i32 kRowWidth = 400, kRowHeight = 25;
// Rows are 33 apart and 25 high: row 0 starts at y 12, row 13 at 441, with 8 pixels between
// neighbours.
i32 RowY(i32 row) { return 12 + 33 * row; }

// A control's hit rectangle, both edges inside; its face in the parts picture sits at
// (59 × (code − 1), 0) and covers the rectangle.
struct Control {
  i32 code, left, top, right, bottom;
};
constexpr Control kControls[] = {{CSoundMode::kRepeat, 433, 233, 491, 302},
                                 {CSoundMode::kContinuous, 433, 313, 491, 382},
                                 {CSoundMode::kStop, 501, 352, 559, 421}};

}  // namespace

CSoundMode::CSoundMode(CGameApp& app)
    : CStandAloneScreen(app, kSurfaceCount, static_cast<CTask::Handler>(&CSoundMode::EventProc)) {}

void CSoundMode::Open(CDirectDrawSurface* surface, i32 returnMode) {
  Enter(kRows, kRows);
  m_dwRepeat = m_dwContinuous = m_dwPlaying = 0;
  m_nReturnMode = returnMode;
  LoadPicture(kBackground, "sound_BG.bmp");
  LoadPicture(kParts, "sound_parts.bmp");
  LoadPicture(kTitles, "sound_title.bmp");
  const i32 count = m_App.GetExtraData().GetBgmCount();
  // Rows past the end of the table show no title and ignore clicks: with 10 tracks, rows 10 to 13
  // get 0.
  for (i32 i = 0; i < kRows; ++i) m_Available[i] = i < count ? 1 : 0;
  DrawPage(&m_Surfaces[kPage]);
  FadeToPage(1000, true, surface);
}

i32 CSoundMode::HitTest(i32 x, i32 y) {
  for (const Control& c : kControls) {
    if (InsideRect(x, y, c.left, c.top, c.right, c.bottom)) return c.code;
  }
  for (i32 i = 0; i < kRows; ++i) {
    if (InsideRect(x, y, 11, RowY(i) + 1, 409, RowY(i) + 24)) return kFirstRow + i;
  }
  return 0;
}

void CSoundMode::DrawPage(CDirectDrawSurface* target) {
  m_nHover = MouseHit();
  target->Blt(0, 0, kWidth, kHeight, &m_Surfaces[kBackground], 0, 0, 0);
  for (i32 i = 0; i < kRows; ++i) {
    if (m_Available[i]) {
      target->Blt(10, RowY(i), kRowWidth, kRowHeight, &m_Surfaces[kTitles], 0, kRowHeight * i, 1);
    }
    // The shade covers rows away from the pointer, so the row under it stands out at full
    // brightness.
    if (m_nHover != kFirstRow + i)
      target->FillRectAlpha(10, RowY(i), kRowWidth, kRowHeight, 128, 0, 0, 0);
  }
  for (const Control& c : kControls) {
    const bool on = (c.code == kRepeat && m_dwRepeat) || (c.code == kContinuous && m_dwContinuous);
    if (!on && m_nHover != c.code) continue;
    // Both edges count, hence the + 1: repeat is 491 - 433 + 1 = 59 wide, and stop, code 3, takes
    // its face from x 118.
    target->Blt(c.left, c.top, c.right - c.left + 1, c.bottom - c.top + 1, &m_Surfaces[kParts],
                59 * (c.code - 1), 0, 1);
  }
}

void CSoundMode::PlayRow(i32 row) {
  // Loop 0 lets the track end, which FollowMusic waits for; force 0 leaves a row that is already
  // sounding undisturbed when clicked again.
  m_App.PlayBgm(MusicTrackFile(m_App.GetExtraData(), row).c_str(), 0, 0);
  m_nPlayingRow = row;
  m_dwPlaying = 1;
}

void CSoundMode::OnClick(i32 hit) {
  switch (hit) {
    case kRepeat:
      m_dwRepeat = !m_dwRepeat;
      m_dwContinuous = 0;
      return;
    case kContinuous:
      m_dwContinuous = !m_dwContinuous;
      m_dwRepeat = 0;
      return;
    case kStop:
      m_App.StopBgm();
      // Or the stopped track would count as ended and repeat or continue.
      m_dwPlaying = 0;
      return;
    default:
      if (hit >= kFirstRow && hit < kFirstRow + kRows && m_Available[hit - kFirstRow]) {
        PlayRow(hit - kFirstRow);
      }
      return;
  }
}

void CSoundMode::FollowMusic() {
  if (!m_dwPlaying || m_App.IsBgmPlaying()) return;
  if (m_dwRepeat) {
    PlayRow(m_nPlayingRow);
  } else if (m_dwContinuous) {
    // The playing row is available, so the search ends at the latest where it began.
    i32 next = m_nPlayingRow;
    // The step comes before the test, so the playing row is tried last. With 10 tracks, row 9
    // passes over 10 to 13 and wraps to 0.
    do next = (next + 1) % kRows;
    while (!m_Available[next]);
    PlayRow(next);
  } else {
    m_dwPlaying = 0;
  }
}

void CSoundMode::EventProc() {
  if (Waiting()) return;
  if (m_nState == kPageShown) {
    FollowMusic();
    DrawPage(m_App.GetDraw()->GetBackSurface());
  } else if (m_nState == kClosing) {
    Close();
  }
}

LRESULT CSoundMode::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || m_nState != kPageShown) return 0;
  if (msg == WM_LBUTTONUP) {
    const i32 hit = MouseHit();
    OnClick(hit);
    return hit != 0;
  }
  if (msg == WM_RBUTTONUP) {
    Leave();
    return 1;
  }
  return 0;
}

// With return mode 1 the background fades in first and the frame after the fade closes.
void CSoundMode::Leave() {
  if (m_nReturnMode != 1) {
    Close();
    return;
  }
  // Set before the fade: EventProc returns while the fade runs, then finds this state and closes.
  m_nState = kClosing;
  // FadeToPage ends on the page surface, so the background has to replace the drawn page there
  // first.
  CopyWhole(&m_Surfaces[kPage], &m_Surfaces[kBackground]);
  FadeToPage(500, false);
}

void CSoundMode::Close() {
  CloseToTitle();
  m_App.StopBgm();
  m_App.StopVoice();
}
