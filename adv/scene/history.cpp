/*
 * Keeps copies of finished message pages in a ring and runs a full-screen view for reading them
 * back and hearing their voices again. AddBacklog lays a page out once, as it is stored; the view
 * later draws from that copy. While the view is open, WndProc turns input into flags or a new
 * m_nPosition, EventProc acts on the flags, and EventProc1 rebuilds and draws the rows when
 * m_dwRedraw is set. Open must come first, since it takes the opener's place in the task list and
 * message chain and sets the pointer that Close uses to put the opener back.
 */
#include "adv/scene/history.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "adv/save/system_data.h"
#include "adv/text/message_draw.h"
#include "adv/text/message_text.h"
#include "adv/text/text_layer.h"
#include "engine/message_chain.h"
#include "engine/mouse.h"
#include "engine/task_manager.h"
#include "engine/zel_window.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/game_resources.h"

namespace {

// Rows are 120 high but 110 apart, so neighbours overlap by 10 pixels. Five rows start at 25, 135,
// 245, 355 and 465, and the last ends at 585, inside the 600-line screen.
constexpr i32 kRowHeight = 120;
constexpr i32 kRowTop = 25;
constexpr i32 kRowStep = 110;
constexpr i32 kBarLeft = 751, kBarRight = 773;
constexpr i32 kTrackTop = 63, kTrackBottom = 539;
constexpr i32 kThumbFirst = 62;
// Spacing of the backlog's compact layout, taken off every cell so the first line starts at 0.
constexpr i32 kCompactSpacing = 7;

bool Between(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

// Index of the last non-empty name, 0 when none is.
i32 LastVoice(const char (&names)[kVoiceNames][32]) {
  // Empty names may lie between used ones, so the whole list is walked: names at 0 and 2 give 2. A
  // result of 0 can also mean no voice at all, which is why drawing the voice button asks AnyVoice
  // instead.
  i32 last = 0;
  for (i32 k = 0; k < kVoiceNames; ++k) {
    if (names[k][0]) last = k;
  }
  return last;
}

bool AnyVoice(const char (&names)[kVoiceNames][32]) {
  return std::any_of(std::begin(names), std::end(names), [](const char* n) { return n[0] != 0; });
}

// A larger setting is quieter: 0 gives level 0, 10 gives -700.
i32 VoiceLevel(const SystemData& sys, i32 k) { return -70 * static_cast<i32>(sys.VoiceVolume[k]); }

}  // namespace

CHistory::CHistory(const HistoryContext& context)
    : m_RingPages(plat::AllocateZeroPages(sizeof(HistoryEntry) * kHistoryRing)),
      m_Context(context) {
  if (!m_RingPages) throw std::bad_alloc();
  // No constructor runs on the entries; all-zero bytes serve as the empty entry.
  m_Ring = reinterpret_cast<HistoryEntry*>(m_RingPages.get());
  CTask::SetName("CHistory::EventProc");
  CMessageHandler::SetName("CHistory::EventProc");
  SetHandler(0, static_cast<CTask::Handler>(&CHistory::EventProc));
  SetHandler(1, static_cast<CTask::Handler>(&CHistory::EventProc1));
  for (CSoundChannel& c : m_Voices) {
    c.Bind(context.tasks, context.chain, context.sound);
    c.SetArchive(context.voice);
  }
}

// ---- The record -----------------------------------------------------------------------------

int CHistory::AddBacklog(const GameState& state) {
  const i32 current = state.currentWindow;
  // A state without a current window adds nothing, yet the result is still 1.
  if (current < 0 || current >= kWindowCount) return 1;
  const MessageWindow& from = state.windows[current];
  HistoryEntry& e = m_Ring[static_cast<std::size_t>(m_nHead)];
  e.windowNumber = current;
  std::memset(&e.style, 0, sizeof(e.style));
  std::memset(&e.window, 0, sizeof(e.window));
  e.style = state.styles[current];
  MessageWindow& w = e.window;
  // A count read from a save may lie outside the page.
  w.cellCount = std::clamp(from.cellCount, 0, kMessageCells);
  std::copy_n(from.cells, w.cellCount, w.cells);
  w.speakerIndex = from.speakerIndex;
  std::memcpy(w.speakerName, from.speakerName, sizeof(w.speakerName));
  std::memcpy(w.voiceNames, from.voiceNames, sizeof(w.voiceNames));
  for (i32 i = 0; i < w.cellCount; ++i) {
    TextCell& c = w.cells[i];
    // Every cell gets one size and white, whatever the game window used, before the text is laid
    // out anew for the view.
    c.width = c.height = 21;
    c.color[0] = c.color[1] = c.color[2] = 255;
  }
  LayoutWindowText(w, e.style, kScreenTextRect, 1);
  for (i32 i = 0; i < w.cellCount; ++i) w.cells[i].y -= kCompactSpacing;
  // m_nHead is the slot written next. After the 100th page it is back at 0 with m_nCount at 99:
  // slot 0 still holds the oldest page but no longer counts, and the next page overwrites it.
  m_nHead = m_nHead == kHistoryRing - 1 ? 0 : m_nHead + 1;
  m_nCount = std::min(m_nCount + 1, kHistoryMaxCount);
  m_nWritten = std::min(m_nWritten + 1, kHistoryRing);
  return 1;
}

void CHistory::Clear() {
  // The entries past those written are still zero.
  std::fill_n(m_Ring, m_nWritten, HistoryEntry{});
  m_nHead = m_nCount = m_nWritten = 0;
}

// ---- Opening and closing --------------------------------------------------------------------

void CHistory::EnableMenus(bool open) {
  if (!m_Context.window) return;
  HMENU menu = GetMenu(m_Context.window->GetHandle());
  // Save and load stay grey after closing too when the game was started from the extras. The
  // opener is asked only on closing, but m_pOpener has to be set by then.
  const u32 saveLoad = open || m_pOpener->IsStartedFromExtras() ? MF_GRAYED : MF_ENABLED;
  EnableMenuItem(menu, IDM_RETURN_TO_TITLE, open ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(menu, IDM_SAVE, saveLoad);
  EnableMenuItem(menu, IDM_LOAD, saveLoad);
  EnableMenuItem(menu, IDM_SYSTEM, open ? MF_GRAYED : MF_ENABLED);
}

u32 CHistory::Open(IBacklogOpener& opener) {
  // With no pages nothing has been touched yet, so the opener simply carries on.
  if (m_nCount < 1) return 0;
  m_pOpener = &opener;
  EnableMenus(true);
  m_Context.chain->Register(this, MESSAGE_KIND_SCREEN);
  m_Context.tasks->AddTask(this, TASK_PRIORITY_NORMAL);
  // The windows' drawer and the weather (the only tasks of the effect priority) would draw over
  // the view.
  opener.SetWindowsDrawn(0);
  m_Context.tasks->SetPauseRange(TASK_PRIORITY_EFFECT, TASK_PRIORITY_EFFECT, 1);
  opener.GetOpenerTask()->SetKill(1);
  opener.GetOpenerHandler()->SetRemovePending(1);

  // This also silences whatever still plays on the replay channels, the first of which other
  // screens use for their samples.
  ReleaseImages();
  m_nHoveredVoiceRow = m_nPlayingRow = -1;
  m_dwClose = m_dwClick = m_dwThumbDrag = m_dwButtonDown = 0;
  m_dwRedraw = 1;
  m_nEntriesShown = m_nCount;
  // The position is the index, counted from the oldest page, of the entry in the top row. The view
  // therefore opens with the newest page alone at the top.
  m_nPosition = m_nCount - 1;
  m_dwVoicesPlaying = 0;

  m_Backdrop.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  m_Backdrop.Blt(0, 0, 800, 600, opener.GetSceneImage(), 0, 0, 0);
  CDirectDrawSurface base;
  // Load answers 0 on success; otherwise the backdrop stays the plain scene image.
  if (base.Load("LOG_BASE.BMP", m_Context.pict) == 0) {
    m_Backdrop.Blt(0, 0, 800, 600, &base, 0, 0, 2);
  }
  base.Release();
  m_Parts.Load("LOG_PARTS.BMP", m_Context.pict);
  m_ScreenCopy.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  // The screen as it was before the view, put back by EventProc on closing.
  m_ScreenCopy.Blt(0, 0, 800, 600, m_Context.back, 0, 0, 0);
  for (CDirectDrawSurface& row : m_RowImages)
    row.Create(800, kRowHeight, plat::DDSCAPS_SYSTEMMEMORY);
  // Unused rows cannot be hit, so no voice button answers before the first BuildPage.
  m_Rows = {};
  m_nRowCount = 0;
  return 1;
}

u32 CHistory::Close() {
  EnableMenus(false);
  SetRemovePending(1);
  SetKill(1);
  m_pOpener->SetWindowsDrawn(1);
  ReleaseImages();
  m_Context.tasks->AddTask(m_pOpener->GetOpenerTask(), TASK_PRIORITY_NORMAL);
  m_Context.chain->Register(m_pOpener->GetOpenerHandler(), MESSAGE_KIND_SCREEN);
  m_Context.tasks->SetPauseRange(TASK_PRIORITY_EFFECT, TASK_PRIORITY_EFFECT, 0);
  return 1;
}

void CHistory::ReleaseImages() {
  m_Backdrop.Release();
  m_ScreenCopy.Release();
  m_Parts.Release();
  for (CDirectDrawSurface& row : m_RowImages) row.Release();
  for (CSoundChannel& c : m_Voices) {
    c.Stop();
    c.Release();
  }
}

// ---- Input ----------------------------------------------------------------------------------

void CHistory::ThumbPlace(i32* top, i32* height) const {
  // Up to 35 entries the thumb is 100 high, beyond that 40; at the last entry both end at 540. The
  // step is a whole number of pixels: 11 entries give 378 / 10 = 37, so position 4 puts the top at
  // 62 + 148 = 210. The remainder lost in rounding is why the last entry has its own fixed top.
  const bool tall = Pages() < 7;
  const i32 last = tall ? 440 : 500;
  *height = tall ? 100 : 40;
  if (m_nPosition == m_nEntriesShown - 1) {
    *top = last;
  } else if (m_nPosition == 0 || m_nEntriesShown <= 1) {
    *top = kThumbFirst;
  } else {
    *top = kThumbFirst + ((tall ? 378 : 438) / (m_nEntriesShown - 1)) * m_nPosition;
  }
}

// Besides returning a code, this records the row and names of the voice button under the point,
// which ReplayHoveredVoices then plays.
i32 CHistory::HitTest(i32 x, i32 y) {
  if (Between(x, kBarLeft, kBarRight)) {
    i32 top, height;
    ThumbPlace(&top, &height);
    if (Between(y, 1, 29)) return kHitPageUp;
    if (Between(y, 571, 599)) return kHitPageDown;
    if (Between(y, 31, 59)) return kHitLineUp;
    if (Between(y, 541, 569)) return kHitLineDown;
    if (y > top && y < top + height) return kHitThumb;
    if (Between(y, kTrackTop, kTrackBottom)) return y < top ? kHitTrackAbove : kHitTrackBelow;
  }
  for (const HistoryRow& row : m_Rows) {
    if (!row.used) continue;
    if (x > row.x + 97 && x < row.x + 137 && y > row.y + 28 && y < row.y + 56) {
      m_nHoveredVoiceRow = row.slot;
      std::memcpy(m_szHoveredVoices, row.voices, sizeof(m_szHoveredVoices));
      m_nHoveredLastVoice = row.lastVoice;
      return kHitVoice;
    }
  }
  m_nHoveredVoiceRow = -1;
  return kHitNone;
}

void CHistory::ClampPosition() {
  // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs a range that is
  // not reversed.
  m_nPosition = std::clamp(m_nPosition, 0, std::max(m_nEntriesShown - 1, 0));
}

// A wheel or key step: only when it moves inside the list.
void CHistory::MoveBy(i32 delta) {
  const i32 last = m_nEntriesShown - 1;
  if ((delta < 0 && m_nPosition <= 0) || (delta > 0 && m_nPosition >= last)) return;
  m_nPosition += delta;
  ClampPosition();
  m_dwRedraw = 1;
}

void CHistory::DragThumb(i32 x, i32 y) {
  const i32 h = HitTest(x, y);
  if (h == kHitThumb || h == kHitTrackAbove || h == kHitTrackBelow) {
    // Five entries or fewer have no thumb to drag. Past this point the divisors below stay above
    // zero: at most 34 steps share 378 pixels, and at most 98 share 438.
    if (m_nEntriesShown <= 1 || Pages() == 0) return;
    if (y <= 0) {
      m_nPosition = 0;
    } else if (Pages() < 7) {
      // 112 is the thumb's first top, 62, plus half its height, so the thumb centres on the mouse.
      // With 11 entries, y = 260 gives 148 / 37 = 4. The short thumb uses 62 + 20 = 82.
      // ClampPosition catches results outside the list.
      m_nPosition = (y - 112) / (378 / (m_nEntriesShown - 1));
    } else {
      m_nPosition = (y - 82) / (438 / (m_nEntriesShown - 1));
    }
  }
  ClampPosition();
  m_dwClick = 0;
  m_dwRedraw = 1;
}

LRESULT CHistory::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      // The scrollbar button under the mouse is drawn pressed while the button is held.
      m_dwRedraw = 1;
      m_dwThumbDrag = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) == kHitThumb ? 1 : 0;
      m_dwClick = 0;
      m_dwButtonDown = 1;
      break;
    case WM_LBUTTONUP:
      m_dwThumbDrag = m_dwButtonDown = 0;
      // The click takes effect in EventProc, on whatever the mouse is over in that frame.
      m_dwClick = 1;
      break;
    case WM_MOUSEMOVE:
      if (m_dwThumbDrag == 1) DragThumb(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_RBUTTONUP:
      m_dwClose = 1;
      break;
    case WM_MOUSEWHEEL: {
      const i32 delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // One message moves one entry, however large its delta; turning the wheel down goes towards
      // newer pages.
      if (delta != 0) MoveBy(delta < 0 ? 1 : -1);
      break;
    }
    case WM_KEYUP:
      if (wParam == VK_PRIOR || wParam == VK_NEXT) {
        const bool up = wParam == VK_PRIOR;
        // Tested before the step, since afterwards the clamp hides whether anything moved. From
        // position 3, page up gives -2 and ends at 0.
        if (up ? m_nPosition > 0 : m_nPosition < m_nEntriesShown - 1) m_dwRedraw = 1;
        m_nPosition += up ? -5 : 5;
        ClampPosition();
      } else if (wParam == VK_UP || wParam == 'B') {
        MoveBy(-1);
      } else if (wParam == VK_DOWN || wParam == 'F') {
        MoveBy(1);
      }
      break;
    default:
      break;
  }
  return 0;
}

// ---- Each frame -----------------------------------------------------------------------------

void CHistory::ReplayHoveredVoices() {
  const SystemData& sys = *m_Context.system;
  if (sys.VoiceMute == 1) return;
  // Both the buffer and the channel take the level: the channel's alone would leave a new
  // buffer at full volume.
  const i32 level = VoiceLevel(sys, m_nHoveredLastVoice);
  for (i32 k = 0; k < kVoiceNames; ++k) {
    CSoundChannel& c = m_Voices[static_cast<std::size_t>(k)];
    // All channels are stopped, including those this page has no name for, so nothing of the
    // previous page plays on.
    c.Stop();
    c.SetArchive(m_Context.voice);
    if (m_szHoveredVoices[k][0]) {
      c.Play(SOUND_BUFFER_STREAM, m_szHoveredVoices[k], sys.VoiceRepeatLoop == 1 ? 1 : 0);
    }
    c.GetBuffer().SetVolume(level);
    c.SetVolume(level);
  }
  m_dwVoicesPlaying = 1;
  m_nPlayingRow = m_nHoveredVoiceRow;
}

void CHistory::EventProc() {
  if (m_dwClose == 1) {
    // This has to precede Close, which releases m_ScreenCopy.
    m_Context.back->Blt(0, 0, 800, 600, &m_ScreenCopy, 0, 0, 0);
    Close();
    return;
  }
  if (m_pOpener->DoRequest() != 0) return;
  // Once every channel is silent, the played row's button loses its lit look.
  if (m_dwVoicesPlaying == 1 &&
      std::none_of(m_Voices.begin(), m_Voices.end(),
                   [](CSoundChannel& c) { return c.GetBuffer().IsPlaying() != 0; })) {
    m_nPlayingRow = -1;
    m_dwVoicesPlaying = 0;
    m_dwRedraw = 1;
  }
  const MousePos mouse = g_Mouse.GetPos();
  const i32 h = HitTest(static_cast<i32>(mouse.x), static_cast<i32>(mouse.y));
  if (h != m_nHoverCode) {
    m_dwRedraw = 1;
    m_nHoverCode = h;
  }
  if (m_dwClick != 1) return;
  switch (h) {
    case kHitPageUp:
    case kHitTrackAbove:
      m_nPosition -= 5;
      break;
    case kHitLineUp:
      m_nPosition -= 1;
      break;
    case kHitPageDown:
    case kHitTrackBelow:
      m_nPosition += 5;
      break;
    case kHitLineDown:
      m_nPosition += 1;
      break;
    case kHitVoice:
      m_dwThumbDrag = 0;
      ReplayHoveredVoices();
      break;
    default:
      break;
  }
  // Steps above may run past either end: a page up from position 2 gives -3, which becomes 0.
  ClampPosition();
  m_dwClick = 0;
  m_dwRedraw = 1;
}

void CHistory::EventProc1() {
  if (m_dwRedraw != 1) return;
  BuildPage();
  m_dwRedraw = 0;
  CDirectDrawSurface* back = m_Context.back;
  back->Blt(0, 0, 800, 600, &m_Backdrop, 0, 0, 0);
  for (i32 k = 0; k < kHistoryRows; ++k) {
    HistoryRow& row = m_Rows[static_cast<std::size_t>(k)];
    if (!row.used) continue;
    if (AnyVoice(row.voices)) {
      // Slots are ring indexes, not screen rows, so the lit button stays with its page as the list
      // scrolls. The value -1, for none, matches no slot.
      const bool lit = row.slot == m_nHoveredVoiceRow || row.slot == m_nPlayingRow;
      back->Blt(row.x + 97, row.y + 28, 40, 29, &m_Parts, 0, lit ? 286 : 258, 2);
    }
    back->Blt(row.x, row.y, row.width, row.height, &GetRowImage(k), 0, 0, 2);
  }
  DrawScrollbar(back);
}

void CHistory::BuildPage() {
  // The oldest page lies m_nCount slots behind the head. With head 5 and 99 pages, position 0
  // gives -94, so slot 6, and position 98 gives slot 4, the newest.
  i32 s = m_nHead - m_nCount + m_nPosition;
  if (s < 0) s += kHistoryRing;
  m_nRowCount = 0;
  const i32 rows = std::min(m_nCount - m_nPosition, kHistoryRows);
  for (i32 k = 0; k < kHistoryRows; ++k) {
    HistoryRow& row = m_Rows[static_cast<std::size_t>(k)];
    row = HistoryRow{};
    if (s == kHistoryRing) s = 0;
    // Fewer than five pages are left from here to the newest; the remaining rows stay cleared and
    // unused.
    if (k >= rows) continue;
    const HistoryEntry& e = m_Ring[static_cast<std::size_t>(s)];
    std::memcpy(row.voices, e.window.voiceNames, sizeof(row.voices));
    row.lastVoice = LastVoice(row.voices);
    CDirectDrawSurface* image = &GetRowImage(k);
    if (m_Context.text) {
      DrawPageInto(*m_Context.text, image, e.window, 168, 25, 0);
      DrawString(*m_Context.text, image, e.window.speakerName, 71, 0, 22, 22, 255, 255, 255, 0);
    } else {
      ClearLayerImage(image);
    }
    row.slot = s;
    row.x = 0;
    row.y = kRowTop + kRowStep * k;
    row.width = 800;
    row.height = kRowHeight;
    row.used = 1;
    ++m_nRowCount;
    ++s;
  }
}

void CHistory::DrawScrollbar(CDirectDrawSurface* target) {
  if (m_nPosition >= m_nEntriesShown) return;
  // In the order of the hit codes 1 to 4, which index it less one: kHitPageDown, 3, takes the
  // third entry, at y 570.
  static constexpr struct {
    i32 x, y, sy;
  } kButtons[] = {{750, 0, 0}, {750, 30, 30}, {750, 570, 90}, {750, 540, 60}};
  if (m_nHoverCode >= kHitPageUp && m_nHoverCode <= kHitLineDown) {
    const auto& b = kButtons[m_nHoverCode - 1];
    target->Blt(b.x, b.y, 24, 30, &m_Parts, m_dwButtonDown ? 24 : 0, b.sy, 2);
  }
  if (Pages() == 0) return;
  i32 top, height;
  ThumbPlace(&top, &height);
  const bool tall = Pages() < 7;
  top = std::min(top, tall ? 440 : 500);
  const i32 sx = m_nHoverCode == kHitThumb ? 24 : 0;
  target->Blt(750, top, 24, height, &m_Parts, sx, tall ? 159 : 120, 2);
}

// ---- Voice settings -------------------------------------------------------------------------

void CHistory::ApplyVoiceSettings() {
  // Nothing to do while the view is closed: a later replay reads the settings itself.
  if (!m_Context.tasks->Contains(this)) return;
  m_dwRedraw = 1;
  const SystemData& sys = *m_Context.system;
  for (i32 k = 0; k < kVoiceNames; ++k) {
    CSoundChannel& c = m_Voices[static_cast<std::size_t>(k)];
    if (sys.VoiceMute == 1) {
      c.Stop();
    } else {
      c.GetBuffer().SetVolume(VoiceLevel(sys, k));
      c.SetVolume(VoiceLevel(sys, k));
    }
  }
}

void CHistory::StopVoices() {
  for (CSoundChannel& c : m_Voices) {
    // m_dwVoicesPlaying is left alone; if the view is open, EventProc finds the channels silent
    // and clears it together with the lit row.
    if (c.GetBuffer().IsPlaying()) c.Stop();
  }
}
