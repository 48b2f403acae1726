/*
 * Runs the save and load screen as a state machine in EventProc, and offers the same slot
 * operations to callers that do not open it. Mouse input sets the hovered code, the slot and
 * m_dwState; EventProc then goes from 2 (drawing, waiting for input) through 3 (question) and 4
 * (answer) back to 2, or after a load or cancel through 5 and 6 to Close. A page is composed into
 * m_PageImage, and DrawScreen lays the highlights over it. m_dwPage has to be set before DrawPage,
 * because the row states are filed by it.
 */
#include "application/screens/save_load.h"

#include <cstdio>

#include "adv/save/save_slots.h"
#include "adv/scene/game_screens.h"
#include "application/game_app.h"
#include "effects/trans_cross.h"
#include "engine/mouse.h"
#include "platform/dialog.h"
#include "platform/sjis.h"

namespace {

constexpr i32 kRowX = 120;
constexpr i32 kRowY = 64;
constexpr i32 kRowPitch = 95;
// Hit codes share one number space: 1 to 10 are the page tabs, 11 to 15 the rows, 16 to 18 the
// buttons, and 0 is no hit. HitTest, DrawScreen and OnButtonUp decode the same ranges, so a larger
// kPages or kRows would make them collide.
constexpr u32 kFirstRow = 11;
constexpr u32 kToSave = 16, kToLoad = 17, kClose = 18;

// Tabs and rows count from 1: tab 3 starts at x 90, row 5 at y 444.
i32 PageX(u32 k) { return 10 + 40 * static_cast<i32>(k - 1); }
i32 RowY(u32 r) { return kRowY + kRowPitch * static_cast<i32>(r - 1); }

}  // namespace

CSaveLoad::CSaveLoad(CGameApp& app, CSaveSlots& slots) : CFullScreen(app), m_Slots(slots) {
  SetHandler(0, static_cast<CTask::Handler>(&CSaveLoad::EventProc));
}

CSaveLoad::~CSaveLoad() = default;

// ---- Screen ----------------------------------------------------------------------------------

void CSaveLoad::Open(CDirectDrawSurface* surface, u32 mode) {
  Show();
  // The caller's picture is copied before anything of this screen is drawn, because Cancel fades
  // back to it.
  m_Snapshot.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  CopyWhole(&m_Snapshot, surface);
  m_PageImage.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  m_dwButtonDown = 0;
  ShowMode(mode);
}

void CSaveLoad::SwitchMode(u32 mode) { ShowMode(mode); }

void CSaveLoad::ShowMode(u32 mode) {
  m_App.EnableScreenCommands(true, false, false, false);
  m_dwState = 1;
  m_dwMode = mode;
  m_dwHover = m_dwSlot = m_dwLoaded = 0;
  const u32 last = m_App.GetSystemData().LastSaveSlot;
  // Opens on the page of the last save: slot 23 gives 22 / 5 + 1 = page 5, which holds slots 21 to
  // 25. Zero, or a slot beyond the 50 on the pages such as the quick save, falls back to page 1.
  m_dwPage = last >= 1 && last <= kPages * kRows ? (last - 1) / kRows + 1 : 1;
  // SwitchMode gets here with the pictures of the other mode still loaded, so they are released
  // first.
  m_Base.Release();
  m_Base.Load(mode == kModeSave ? "data_base_save.bmp" : "data_base_load.bmp",
              &m_App.GetArchive(kArcPict));
  m_Parts.Release();
  m_Parts.Load("data_parts.bmp", &m_App.GetArchive(kArcPict));
  DrawPage(m_dwPage);
  FadeToScreen(500, false);
}

void CSaveLoad::FadeToScreen(u32 ms, bool skippable) {
  CDirectDrawSurface* from = m_App.GetWorkSurface(2);
  CDirectDrawSurface* to = m_App.GetWorkSurface(1);
  // The picture now on the back surface becomes the start of the fade. The new one is drawn into a
  // work surface, so the back surface is not overwritten beforehand.
  CopyWhole(from, m_App.GetDraw()->GetBackSurface());
  DrawScreen(to);
  FadeAndWait(ms, from, to, skippable);
}

void CSaveLoad::Cancel() {
  // State 5 leads EventProc on to Close. The release is left to that step, so m_Snapshot still
  // exists while the fade uses it.
  m_dwState = 5;
  CDirectDrawSurface* from = m_App.GetWorkSurface(2);
  CopyWhole(from, m_App.GetDraw()->GetBackSurface());
  FadeAndWait(500, from, &m_Snapshot, true);
  EnableCommandsAfterScreen();
}

void CSaveLoad::Close() {
  m_Snapshot.Release();
  m_Base.Release();
  m_PageImage.Release();
  m_Parts.Release();
  End();
}

u32 CSaveLoad::AskReturnToTitle() {
  // Refused with 0 when the screen is not running or a question is already up. Otherwise the
  // answer is kept and CheckTitleRequest acts on it from EventProc.
  if (!IsListed() || m_App.GetTaskManager()->Contains(&m_App.GetConfirm())) return 0;
  m_dwAnswer = Ask(kAskReturnToTitle);
  m_dwTitleRequested = 1;
  return 1;
}

u32 CSaveLoad::HitTest(i32 x, i32 y) const {
  if (y >= 552 && y <= 600) {
    for (u32 k = 1; k <= kPages; ++k) {
      // Tab 1 takes x 11 to 49 and tab 2 takes 50 to 89, so neighbouring tabs meet without
      // overlapping.
      if (x >= (k == 1 ? 11 : PageX(k)) && x <= PageX(k) + 39) return k;
    }
  }
  for (u32 r = 1; r <= kRows; ++r) {
    // Row 1 covers y 65 to 155 and row 2 starts at 160; the gap between them hits nothing.
    if (x >= kRowX + 1 && x <= 703 && y >= RowY(r) + 1 && y <= RowY(r) + 91) {
      return kFirstRow + r - 1;
    }
  }
  if (y < 545 || y > 599) return 0;
  // Save mode is offered only over a running game, and each mode offers the other.
  if (x >= 489 && x <= 591 && m_dwMode == kModeLoad && m_App.GetGameMain().IsRunning()) {
    return kToSave;
  }
  if (x >= 593 && x <= 695 && m_dwMode == kModeSave) return kToLoad;
  if (x >= 697 && x <= 799) return kClose;
  return 0;
}

void CSaveLoad::DrawScreen(CDirectDrawSurface* target) {
  target->Blt(0, 0, 800, 600, &m_PageImage, 0, 0, 0);
  target->Blt(PageX(m_dwPage), 551, 40, 50, &m_Parts, 40 * (m_dwPage - 1), 232, 1);
  const u32 h = m_dwHover;
  if (h >= 1 && h <= kPages) {
    target->Blt(PageX(h), 551, 40, 50, &m_Parts, 40 * (h - 1), m_dwButtonDown ? 232 : 182, 1);
  } else if (h >= kFirstRow && h < kFirstRow + kRows) {
    target->Blt(kRowX, RowY(h - kFirstRow + 1), 560, 91, &m_Parts, 0, m_dwButtonDown ? 91 : 0, 2);
  } else if (h >= kToSave && h <= kClose) {
    // The three buttons sit 104 pixels apart both on screen and in the parts image: kToLoad gives
    // i = 1, drawn at x 592 from source x 104.
    const i32 i = static_cast<i32>(h - kToSave);
    target->Blt(488 + 104 * i, 544, 104, 56, &m_Parts, 104 * i, m_dwButtonDown ? 338 : 282, 1);
  }
}

void CSaveLoad::DrawPage(u32 page) {
  m_PageImage.FillRect(0, 0, 800, 600, 0, 0, 0);
  m_PageImage.Blt(0, 0, 800, 600, &m_Base, 0, 0, 0);
  for (u32 r = 1; r <= kRows; ++r) {
    // Starts as missing; DrawSlot overwrites it once the file has been checked.
    m_RowFiles[r - 1] = SaveFileStatus::kMissing;
    DrawSlot(&m_PageImage, (page - 1) * kRows + r, kRowX, RowY(r));
  }
}

void CSaveLoad::DrawSlot(CDirectDrawSurface* target, u32 slot, i32 x, i32 y) {
  const SaveFileStatus file = m_Slots.Check(static_cast<int>(slot), &m_ReadHeader);
  if (slot >= (m_dwPage - 1) * kRows + 1 && slot <= m_dwPage * kRows) {
    // Remembers the state for OnButtonUp, which decides by it whether a click may load. Slot 12 on
    // page 3 goes to index 11 % 5 = 1, the second row.
    m_RowFiles[(slot - 1) % kRows] = file;
  }
  if (file == SaveFileStatus::kDamaged) {
    // The row says the file is there but cannot be used, so it is not taken for an empty one.
    char number[16];
    std::snprintf(number, sizeof(number), "No.%02u", slot);
    DrawSlotText(target, number, x + 157, y + 10, 14, 18);
    DrawSlotText(target, "このセーブデータは壊れています", x + 142, y + 30, 14, 18);
    return;
  }
  if (file != SaveFileStatus::kSound) return;
  const SaveHeader& h = m_ReadHeader;
  // One surface serves all rows; it is created for the first sound save and reused afterwards.
  if (m_Thumbnail.GetWidth() != kThumbnailWidth) {
    m_Thumbnail.Create(kThumbnailWidth, kThumbnailHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  if (DrawSaveThumbnail(h, m_Thumbnail)) {
    target->Blt(x + 10, y + 8, kThumbnailWidth, kThumbnailHeight, &m_Thumbnail, 0, 0, 0);
  }
  char date[64];
  std::snprintf(date, sizeof(date), "%04d年%02d月%02d日 %02d:%02d", static_cast<int>(h.year),
                static_cast<int>(h.month), static_cast<int>(h.day), static_cast<int>(h.hour),
                static_cast<int>(h.minute));
  DrawSlotText(target, date, x + 157, y + 10, 14, 18);
  DrawSlotText(target, std::string(sjis::FieldText(h.text, sizeof(h.text))).c_str(), x + 142,
               y + 30, 14, 18);
  if (slot == m_App.GetSystemData().LastSaveSlot) {
    target->Blt(x + 348, y + 5, 88, 23, &m_Parts, 0, 394, 2);
  }
}

// One character at a time in 14 × 14 cells: a two-byte character advances a cell, a single-byte
// one half a cell; CR is skipped, LF starts the next line `height` pixels down, and the third LF
// ends the text.
void CSaveLoad::DrawSlotText(CDirectDrawSurface* target, const char* text, i32 x, i32 y, i32 width,
                             i32 height) {
  plat::DeviceContext dc;
  if (target->GetDC(&dc) != 0) return;
  CFontDraw& font = m_App.GetFontDraw();
  font.SetFaceName("ＭＳ Ｐゴシック");
  font.SetSize(width, width);
  font.SetMode(2);
  font.SetColor(0, 0, 0);
  i32 cx = x, cy = y, breaks = 0;
  const std::string_view s(text);
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\r') {
      ++i;
      continue;
    }
    if (s[i] == '\n') {
      // Leaves the loop, not the function, so the device context is still released below.
      if (++breaks == 3) break;
      cx = x;
      cy += height;
      ++i;
      continue;
    }
    const std::size_t n = sjis::CharLen(s, i);
    const std::string cell(s.substr(i, n));
    font.SetPos(cx, cy);
    font.DrawToDC(&dc, cell.c_str());
    cx += n == 2 ? width : width / 2;
    i += n;
  }
  target->ReleaseDC(dc);
}

void CSaveLoad::CheckTitleRequest() {
  // Cleared first so that the request is handled once. A refusal returns the screen to state 2,
  // whatever state it was in.
  m_dwTitleRequested = 0;
  if (!m_dwAnswer) {
    m_dwState = 2;
    return;
  }
  CGameMain& game = m_App.GetGameMain();
  if (m_App.GetTaskManager()->Contains(&game)) game.Close();
  m_App.GetScreens().StartAtTitle();
  Close();
}

void CSaveLoad::EventProc() {
  // Nothing advances while a wait is pending. A title request is then served ahead of the current
  // state.
  if (Waiting()) return;
  if (m_dwTitleRequested) {
    CheckTitleRequest();
    return;
  }
  switch (m_dwState) {
    case 1:
      m_dwState = 2;
      break;
    case 2:
      DrawScreen(m_App.GetDraw()->GetBackSurface());
      break;
    case 3:
      if (m_dwMode == kModeSave) {
        // An empty slot counts as a yes without asking, because Ask is reached only when the slot
        // exists.
        m_dwAnswer = !m_Slots.Exists(static_cast<int>(m_dwSlot)) || Ask("上書きしますか？");
      } else {
        m_dwAnswer = Ask("ロードしますか？");
      }
      m_dwState = 4;
      break;
    case 4:
      if (m_dwAnswer) {
        Execute(m_dwSlot);
      } else {
        m_dwState = 2;
      }
      break;
    case 5:
      m_dwState = 6;
      break;
    case 6:
      Close();
      break;
    default:
      break;
  }
}

void CSaveLoad::OnButtonUp() {
  const u32 h = m_dwHover;
  if (h >= 1 && h <= kPages) {
    // Set before DrawPage, since DrawSlot records row states only for slots on m_dwPage.
    m_dwPage = h;
    DrawPage(h);
    FadeToScreen(200, true);
  } else if (h >= kFirstRow && h < kFirstRow + kRows) {
    const u32 row = h - kFirstRow;
    // Saving accepts any row, even a damaged one, while loading needs a sound file. A click on an
    // empty row in load mode does nothing.
    if (m_dwMode == kModeSave || m_RowFiles[row] == SaveFileStatus::kSound) {
      m_dwSlot = (m_dwPage - 1) * kRows + row + 1;
      m_dwState = 3;
    } else if (m_RowFiles[row] == SaveFileStatus::kDamaged) {
      MessageBox(m_App.GetWindow().GetHandle(), kDamagedSaveMessage, "ERROR", MB_OK);
    }
  } else if (h == kToSave || h == kToLoad) {
    SwitchMode(h == kToSave ? kModeSave : kModeLoad);
  } else if (h == kClose) {
    Cancel();
  }
}

LRESULT CSaveLoad::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  // Input is dropped during a wait, and only messages from WM_MOUSEMOVE to WM_RBUTTONUP are looked
  // at.
  if (m_WaitLink.IsWaiting() || msg < WM_MOUSEMOVE || msg > WM_RBUTTONUP) return 0;
  const MousePos pos = g_Mouse.GetPos();
  switch (msg) {
    case WM_MOUSEMOVE:
      m_dwHover = HitTest(static_cast<i32>(pos.x), static_cast<i32>(pos.y));
      return 0;
    case WM_LBUTTONDOWN:
      m_dwButtonDown = 1;
      return 0;
    case WM_LBUTTONUP:
      m_dwButtonDown = 0;
      // The release acts on the code stored by the last mouse move, not on a new hit test.
      if (m_dwHover == 0) return 0;
      OnButtonUp();
      return 1;
    case WM_RBUTTONUP:
      Cancel();
      return 1;
    default:
      return 0;
  }
}

// ---- Slots -----------------------------------------------------------------------------------

u32 CSaveLoad::Save(u32 n) {
  return m_Slots.Save(static_cast<int>(n), plat::GetLocalDateTime()) ? 1 : 0;
}

u32 CSaveLoad::SaveAndRedraw(u32 n) {
  Save(n);
  // Draws the page again from the files, so the row shows what the slot holds now.
  DrawPage(m_dwPage);
  DrawScreen(m_App.GetDraw()->GetBackSurface());
  return 1;
}

// Also used without the screen, by the quick and choice loads. The state 5 it leaves behind then
// is reset to 1 by ShowMode at the next Open.
u32 CSaveLoad::Load(u32 n) {
  if (!m_Slots.Load(static_cast<int>(n))) return 0;
  m_App.GetGameMain().CloseMenu();
  m_dwState = 5;
  return 1;
}

void CSaveLoad::Execute(u32 n) {
  if (m_dwMode == kModeSave) {
    m_dwState = 2;
    SaveAndRedraw(n);
    m_App.EnableScreenCommands(true, true, true, true);
    return;
  }
  if (!Load(n)) {
    m_dwState = 2;
    return;
  }
  m_dwLoaded = 1;
  CGameMain& game = m_App.GetGameMain();
  CDirectDrawSurface* from = m_App.GetWorkSurface(2);
  CDirectDrawSurface* to = m_App.GetWorkSurface(1);
  CopyWhole(from, m_App.GetDraw()->GetBackSurface());
  // The fade ends on the loaded scene with its windows drawn on top, so this has to follow a
  // successful Load. State 5, set there, closes the screen after the fade.
  CopyWhole(to, game.GetSceneImage());
  game.DrawSavedWindows(*to);
  FadeAndWait(500, from, to, true);
  m_App.EnableScreenCommands(true, true, true, true);
}

u32 CSaveLoad::QuickSave() {
  m_dwSlot = kQuickSaveSlot;
  return Save(kQuickSaveSlot);
}

u32 CSaveLoad::QuickLoad() {
  if (!HasQuickSave()) return 0;
  // A system message box asks here instead of Ask, which the screen itself uses. Cancelling gives
  // 0, the same result as a missing or failed load.
  if (MessageBox(m_App.GetWindow().GetHandle(), "Qロードしますか？", "『トヴァレク』",
                 MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
    return 0;
  }
  return Load(kQuickSaveSlot);
}

u32 CSaveLoad::HasQuickSave() const { return m_Slots.Exists(kQuickSaveSlot) ? 1 : 0; }

u32 CSaveLoad::HasChoiceSave() const { return m_Slots.Exists(kChoiceSaveSlot) ? 1 : 0; }

u32 CSaveLoad::LoadChoiceSave() {
  return m_Slots.Exists(kChoiceSaveSlot) ? Load(kChoiceSaveSlot) : 0;
}

void CSaveLoad::RestoreChoiceSave() { m_Slots.RestoreChoiceSave(); }

void CSaveLoad::SetKeepChoiceSaves(u32 keep) { m_Slots.SetKeepChoiceSaves(keep != 0); }
