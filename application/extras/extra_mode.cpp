/*
 * Runs the gallery, the scene memories and the music room as one screen whose m_nMode decides what
 * is loaded, hit, drawn and opened. OnClick stores the new mode, tab, page or track and passes the
 * hit to ChangePage; a slot goes to ClickSlot instead. EntryIndex maps tab, page and slot to a
 * table entry, on which both the item's file and its state are based. m_nSelected is shared: it is
 * a slot in the first two modes and a track in the third. The mode must be set before LoadPage or
 * EntryIndex is called, since both read it.
 */
#include "application/extras/extra_mode.h"

#include <cstdio>

#include "adv/scene/game_screens.h"
#include "application/extras/inside_rect.h"
#include "application/extras/picture_seen.h"
#include "application/game_app.h"
#include "platform/sjis.h"

namespace {

// Gallery pages of each character tab.
constexpr i32 kGalleryPages[CExtraMode::kTabs] = {2, 2, 2, 2, 2, 4};
// The memory plate of each kind in the parts picture.
constexpr i32 kPlateX[] = {432, 688, 816, 560};
// Mode buttons. Neighbours share an edge: in this order the scene memories' button wins over the
// music's.
constexpr CExtraMode::Button kModeButtons[] = {
    {CExtraMode::kGalleryButton, 384, 0},
    {CExtraMode::kMemoriesButton, 592, 208},
    {CExtraMode::kMusicButton, 488, 104},
};

// Tracks run down columns of ten: track index 26 is in column 2, row 6, at x = 40 + 480 = 520 and
// y = 117 + 222 = 339.
i32 TrackX(i32 i) { return 40 + 240 * (i / 10); }
i32 TrackY(i32 i) { return 117 + 37 * (i % 10); }
bool InsideTrack(i32 x, i32 y, i32 i) {
  return InsideRect(x, y, TrackX(i), TrackY(i), TrackX(i) + 224, TrackY(i) + 37);
}

// A format with a single number may be used too, since snprintf ignores surplus arguments.
std::string Numbered(const char* format, i32 a, i32 b = 0) {
  char name[64];
  std::snprintf(name, sizeof(name), format, a, b);
  return name;
}

}  // namespace

CExtraMode::CExtraMode(CGameApp& app)
    : CExtrasScreen(app, {kPageShown, kPictureShown, kClosing, kExitButton}, kSurfaceCount) {
  SetHandler(0, static_cast<CTask::Handler>(&CExtraMode::EventProc));
}

void CExtraMode::Open(CDirectDrawSurface* backdrop, u32) {
  Enter();
  // Without a backdrop the tab, page and mode are kept, so the screen reopens on the page it was
  // left on.
  if (backdrop) {
    m_nTab = m_nPage = m_nVariation = 0;
    m_nSelected = -1;
    m_nMode = kGallery;
  }
  LoadPicture(kMusicParts, "parts_music.bmp");
  LoadPicture(kParts, "omake_parts.bmp");
  LoadPage(m_nTab, m_nPage);
  FadeInOver(backdrop);
}

void CExtraMode::LoadPage(i32 tab, i32 page) {
  const char* base = "base_music.bmp";
  const char* chara = nullptr;
  const char* sheet = nullptr;
  if (m_nMode == kGallery) {
    m_nBasePage = page;
    for (i32 t = 0; t < tab; ++t) m_nBasePage += kGalleryPages[t];
    m_nPageCount = kGalleryPages[tab];
    base = "base_pic.bmp";
    chara = "chara_change_pic_chara%02d.bmp";
    sheet = "cg_sum%d-%d.bmp";
  } else if (m_nMode == kMemories) {
    m_nBasePage = tab;
    m_nPageCount = 1;
    base = "base_mem.bmp";
    chara = "chara_change_mem_chara%02d.bmp";
    sheet = "scene_sum%d-%d.bmp";
  } else {
    m_nPageCount = 1;
  }
  LoadPicture(kPageBackground, base);
  // The music room loads no sheet, so the old one is dropped before the early return.
  m_Surfaces[kSheet].Release();
  if (!chara) return;
  LoadPicture(kTemporary, Numbered(chara, tab + 1));
  // The character picture becomes part of the background, so DrawPage needs one blit for both and
  // the temporary surface can go.
  m_Surfaces[kPageBackground].Blt(360, 0, 440, 544, &m_Surfaces[kTemporary], 0, 0, 1);
  m_Surfaces[kTemporary].Release();
  LoadPicture(kSheet, Numbered(sheet, tab + 1, page + 1));
}

// The memories have one page a tab, so page is ignored there: tab 2, slot 3 is entry 35. In the
// gallery the pages of earlier tabs are added: tab 5, page 1, slot 3 is page 10 + 1 = 11 and entry
// 11 * 16 + 3 = 179.
i32 CExtraMode::EntryIndex(i32 tab, i32 page, i32 slot) const {
  if (m_nMode == kMemories) return tab * kSlots + slot;
  i32 basePage = page;
  for (i32 t = 0; t < tab; ++t) basePage += kGalleryPages[t];
  return basePage * kSlots + slot;
}

// Returns 0 in the music room and past a table's end, leaving name and kind untouched, so callers
// initialise them. The variation counts only in the gallery.
u32 CExtraMode::GetItemFile(i32 tab, i32 page, i32 slot, i32 variation, std::string* name,
                            i32* kind) {
  const CExtraData& data = m_App.GetExtraData();
  const i32 index = EntryIndex(tab, page, slot);
  if (m_nMode == kGallery) {
    if (index >= data.GetCgCount()) return 0;
    *kind = 0;
    return PictureFile(data.GetCgTable()[index], variation, name);
  }
  if (m_nMode != kMemories || index >= data.GetMemCount()) return 0;
  *name = SceneScriptName(data.GetMemTable()[index], kind);
  return 1;
}

bool CExtraMode::IsShown(const std::string& file) {
  return IsPictureSeen(m_App.GetArchive(kArcPict), m_App.GetSystemData(), file);
}

i32 CExtraMode::GetItemState(i32 tab, i32 page, i32 slot) {
  const CExtraData& data = m_App.GetExtraData();
  const i32 index = EntryIndex(tab, page, slot);
  std::string name;
  i32 kind = 0;
  if (m_nMode == kGallery) {
    if (index >= data.GetCgCount()) return kEmpty;
    if (!GetItemFile(tab, page, slot, 0, &name, &kind)) return kAvailable;
    if (name == "x.bmp") return kEmpty;
    return IsShown(name) ? kAvailable : kLocked;
  }
  if (m_nMode != kMemories) return kAvailable;
  if (index >= data.GetMemCount()) return kEmpty;
  GetItemFile(tab, page, slot, 0, &name, &kind);
  // The mark is already removed from the name, so "○x" is an empty place just like "x".
  if (name == "x.txt") return kEmpty;
  const char* unlock = data.GetMemTable()[index].unlockVariable;
  // Only the value 1 unlocks; any other result leaves the scene locked.
  return m_App.GetGameData().EvalValue(sjis::FieldText(unlock, 17)) == 1 ? kAvailable : kLocked;
}

// Numbers without a case count as unlocked, even those outside 1 to 27, so OnClick checks the
// range of the hit first.
u32 CExtraMode::IsMusicUnlocked(i32 n) {
  const CVariableTable& v = m_App.GetGameData().GetVariables();
  switch (n) {
    case 25:
      return v.Get("g_EDQE") == 1;
    case 26:
      return v.Get("g_EDQD") == 1 || v.Get("g_EDQC") == 1;
    case 27:
      return v.Get("g_EDQB") == 1 || v.Get("g_EDQA") == 1;
    default:
      return 1;
  }
}

// The hit codes do not follow the order of the modes (memories 12, gallery 13, music 14), so they
// cannot be computed from m_nMode.
i32 CExtraMode::ModeButtonHit() const {
  return m_nMode == kGallery    ? kGalleryButton
         : m_nMode == kMemories ? kMemoriesButton
                                : kMusicButton;
}

i32 CExtraMode::HitTest(i32 x, i32 y) {
  if (m_nMode == kMusic) {
    for (i32 i = 0; i < kTracks; ++i) {
      if (IsMusicUnlocked(i + 1) && InsideTrack(x, y, i)) return kFirstTrack + i;
    }
  } else {
    if (const i32 s = HitSlot(x, y); s >= 0) return kFirstSlot + s;
    for (i32 k = 0; k < kTabs; ++k) {
      // Both edges are included, so neighbouring tabs share a column of pixels; at x = 98 the loop
      // meets tab 0 first and it wins over tab 1.
      if (x >= 26 + 72 * k && x <= 98 + 72 * k && y >= 457 && y <= 542) return kFirstTab + k;
    }
    if (const i32 k = HitPageButton(x, y); k >= 0) return kFirstPageButton + k;
  }
  return HitButtons(x, y, kModeButtons, ModeButtonHit());
}

void CExtraMode::PreparePageChange() {
  LoadPage(m_nTab, m_nPage);
  CopyBackWithPageButton();
  // Drawn after the copy, so the new tab already shows as current in the old picture.
  DrawTabs(&m_Surfaces[kBefore]);
}

u32 CExtraMode::OnClick(i32 hit) {
  if (m_nState == kPictureShown) return ActivateItem(m_nSelected, 0);
  const CExtraData& data = m_App.GetExtraData();
  if (hit >= kFirstTrack && hit < kFirstTrack + kTracks && IsMusicUnlocked(hit - kFirstTrack + 1)) {
    const i32 track = hit - kFirstTrack;
    m_nSelected = track;
    m_App.StopBgm();
    // A track the table does not name plays nothing.
    if (!MusicTrackName(data, track).empty()) {
      m_App.PlayBgm(MusicTrackFile(data, track).c_str(), 0, 0);
    }
  } else if (hit >= kFirstTab && hit < kFirstTab + kTabs) {
    m_nTab = hit - kFirstTab;
    m_nPage = 0;
  } else if (hit >= kFirstPageButton && hit < kFirstPageButton + 4) {
    m_nPage = hit - kFirstPageButton;
  } else if (hit == kMemoriesButton || hit == kGalleryButton) {
    m_nMode = hit == kMemoriesButton ? kMemories : kGallery;
    m_App.PlayBgm("20.ogg", 1, 0);
    // The tab is kept across modes, but its page may not exist in the other one: the memories have
    // a single page.
    m_nPage = 0;
  } else if (hit == kMusicButton) {
    // A slot number left here would be taken for a track: after slot 5, DrawMusic would show track
    // 5 as playing while the background music runs.
    m_nSelected = -1;
    m_nMode = kMusic;
    m_nPage = 0;
  } else if (hit >= kFirstSlot && hit < kFirstSlot + kSlots) {
    return ClickSlot(hit - kFirstSlot);
  }
  return ChangePage(hit);
}

u32 CExtraMode::ActivateItem(i32 slot, u32 rightClick) {
  if (m_nMode == kGallery) {
    const CExtraData& data = m_App.GetExtraData();
    const i32 index = EntryIndex(m_nTab, m_nPage, slot);
    ShowNextPicture(index < data.GetCgCount() ? &data.GetCgTable()[index] : nullptr, rightClick);
    return 1;
  }
  std::string name;
  i32 kind = 0;
  // The script name is fetched before anything closes, so a failure leaves this screen open. The
  // lock is not tested here; the caller has to do that. A right click starts no scene.
  if (m_nMode != kMemories || rightClick || !GetItemFile(m_nTab, m_nPage, slot, 0, &name, &kind)) {
    return 1;
  }
  CloseForScene();
  CGameMain& game = m_App.GetGameMain();
  game.StartScript(name);
  game.Open();
  m_App.SetStartedFromExtras(1);
  game.SetReturnMenuText(1);
  return 1;
}

void CExtraMode::EventProc() {
  if (Waiting()) return;
  // Once the music has stopped, no track counts as selected, and the one just played can show its
  // hover picture again.
  if (m_nMode == kMusic && !m_App.IsBgmPlaying()) m_nSelected = -1;
  Step();
}

void CExtraMode::DrawMusic(CDirectDrawSurface* target, i32 hover) {
  const bool playing = m_App.IsBgmPlaying() != 0;
  for (i32 i = 0; i < kTracks; ++i) {
    if (!IsMusicUnlocked(i + 1)) continue;
    const bool selectedPlaying = i == m_nSelected && playing;
    // The source column gives the look: 448 playing, 224 pressed, 0 hovered, and -1 leaves the
    // background visible. Pressing unselected track 3 copies from (224, 111) to (40, 228).
    i32 source = selectedPlaying ? 448 : -1;
    if (hover == kFirstTrack + i && i != m_nSelected) source = m_nPressed ? 224 : 0;
    if (source < 0) continue;
    target->Blt(TrackX(i), TrackY(i), 224, 37, &m_Surfaces[kMusicParts], source, 37 * i, 0);
  }
}

void CExtraMode::DrawSlots(CDirectDrawSurface* target, i32 hover) {
  for (i32 s = 0; s < kSlots; ++s) {
    const i32 state = GetItemState(m_nTab, m_nPage, s);
    if (state == kAvailable) {
      DrawSlot(target, s, hover == kFirstSlot + s);
    } else if (state == kLocked) {
      std::string name;
      i32 kind = 0;
      // Gallery plates keep kind 0; a locked scene's mark picks its plate, so "×" (kind 2) uses x
      // = 816.
      if (m_nMode == kMemories) GetItemFile(m_nTab, m_nPage, s, 0, &name, &kind);
      DrawPlate(target, s, kPlateX[kind]);
    }
  }
}

void CExtraMode::DrawTabBar(CDirectDrawSurface* target, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  // The whole strip comes first and single tabs are painted over it. A hovered tab sits 2 pixels
  // higher until pressed; the current one is left out of the loop, so it never rises.
  target->Blt(26, 457, 432, 85, parts, 0, 0, 2);
  for (i32 k = 0; k < kTabs; ++k) {
    if (k == m_nTab || hover != kFirstTab + k) continue;
    target->Blt(26 + 72 * k, m_nPressed ? 457 : 455, 72, 85, parts, 72 * k, 85, 2);
  }
  target->Blt(26 + 72 * m_nTab, 457, 72, 85, parts, 72 * m_nTab, 85, 2);
}

// The music room has no tabs.
void CExtraMode::DrawTabs(CDirectDrawSurface* target) {
  if (m_nMode != kMusic) DrawTabBar(target, MouseHit());
}

void CExtraMode::DrawPage(CDirectDrawSurface* target) {
  const i32 hover = MouseHit();
  target->Blt(0, 0, 800, 600, &m_Surfaces[kPageBackground], 0, 0, 0);
  if (m_nMode == kMusic) {
    DrawMusic(target, hover);
  } else {
    DrawSlots(target, hover);
    DrawTabBar(target, hover);
    DrawPageStrip(target, hover - kFirstPageButton);
  }
  DrawButtons(target, kModeButtons, ModeButtonHit(), 170, hover);
}

void CExtraMode::CloseForScene() {
  Unlist();
  m_App.EnableScreenCommands(true, false, false, true);
}

// Answers 0 only when the screen is not listed; a refusal still gives 1. A yes takes the same way
// out as the exit button.
u32 CExtraMode::ConfirmReturnToTitle() {
  if (!IsListed()) return 0;
  CConfirmDialog& confirm = m_App.GetConfirm();
  confirm.Ask(m_App.GetDraw()->GetBackSurface(), 1, kAskReturnToTitle, 0);
  if (confirm.GetAnswer() != CConfirmDialog::kAnswerYes) return 1;
  return ChangePage(kExitButton);
}
