/*
 * Runs the extras screen, which switches between a picture gallery, a list of replayable scenes
 * and a music room on the same set of surfaces. Opening it loads the art and fades the page in.
 * Mouse messages become hit codes, and a click changes mode, tab, page or selection, reloads the
 * page and fades from the old picture to the new one. The task handler redraws the page between
 * fades and completes a close once its fade is over. Input and redrawing both stop while
 * m_WaitLink is waiting, so a running transition has the back surface to itself.
 */
#include "application/extra_mode.h"

#include <cstdio>
#include <iterator>

#include "application/game_app.h"
#include "effects/trans_cross.h"
#include "effects/trans_scroll.h"
#include "engine/arc_file.h"
#include "engine/mouse.h"
#include "platform/sjis.h"
#include "resources/game_resources.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;
// Gallery pages of each character tab.
constexpr i32 kGalleryPages[CExtraMode::kTabs] = {2, 2, 2, 2, 2, 4};
constexpr i32 kSlotX[] = {20, 151, 282, 413};
constexpr i32 kSlotY[] = {67, 164, 261, 358};
constexpr i32 kMaxPageButtons = 5;
// A scene's mark, as it begins the scene's name, and the kind it gives.
struct SceneMark {
  const char* mark;
  // Indexes kPlateX: 1 gives source x 688, 2 gives 816 and 3 gives 560. A scene without a mark
  // keeps kind 0, the plate at 432.
  i32 kind;
};
const SceneMark kSceneMarks[] = {{"□", 3}, {"○", 1}, {"×", 2}};
// The memory plate of each kind in the parts picture.
constexpr i32 kPlateX[] = {432, 688, 816, 560};
// Mode buttons: hit code, mode, place on the screen and in the parts picture. Neighbours share
// an edge: in this order the scene memories' button wins over the music's.
struct ModeButton {
  i32 hit, mode, x, sx;
};
constexpr ModeButton kModeButtons[] = {
    {CExtraMode::kGalleryButton, CExtraMode::kGallery, 384, 0},
    {CExtraMode::kMemoriesButton, CExtraMode::kMemories, 592, 208},
    {CExtraMode::kMusicButton, CExtraMode::kMusic, 488, 104},
};

// Both edges inside.
bool Inside(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}
bool InsideButton(i32 x, i32 y, i32 left) { return Inside(x, y, left, 544, left + 104, 600); }

// Tracks fill columns of ten, top to bottom. Index 23 is column 2, row 3, so it sits at x = 40 +
// 480 = 520 and y = 117 + 111 = 228.
i32 TrackX(i32 i) { return 40 + 240 * (i / 10); }
i32 TrackY(i32 i) { return 117 + 37 * (i % 10); }

// A format with a single %d simply ignores b. Results longer than 63 characters are cut off.
std::string Numbered(const char* format, i32 a, i32 b = 0) {
  char name[64];
  std::snprintf(name, sizeof(name), format, a, b);
  return name;
}

}  // namespace

CExtraMode::CExtraMode(CGameApp& app) : m_App(app) {
  // The cast to the base class's handler type is valid only because the handler is called on a
  // CExtraMode.
  SetHandler(0, static_cast<CTask::Handler>(&CExtraMode::EventProc));
}

CExtraMode::~CExtraMode() {
  if (IsListed()) m_App.GetTaskManager()->RemoveTask(this);
}

bool CExtraMode::IsListed() { return m_App.GetTaskManager()->Contains(this) != 0; }

void CExtraMode::EnableCommands(bool title, bool save, bool load, bool system) {
  m_App.EnableMenuCommand(IDM_RETURN_TO_TITLE, title);
  m_App.EnableMenuCommand(IDM_SAVE, save);
  m_App.EnableMenuCommand(IDM_LOAD, load);
  m_App.EnableMenuCommand(IDM_SYSTEM, system);
}

void CExtraMode::LoadPicture(Surface s, const std::string& name) {
  m_Surfaces[s].Release();
  m_Surfaces[s].Load(name, &m_App.GetArchive(kArcPict));
}

void CExtraMode::Open(CDirectDrawSurface* backdrop, u32) {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  m_WaitLink.SetWaiting(0);
  EnableCommands(true, false, false, false);
  // With a backdrop the screen starts afresh on the gallery's first page. Without one, mode, tab
  // and page stay as the object last had them. This has to be settled before LoadPage, which picks
  // its files from them.
  if (backdrop) {
    m_nTab = m_nPage = m_nVariation = 0;
    m_nSelected = -1;
    m_nMode = kGallery;
  }
  m_nViewRequest = m_nLastHit = 0;
  m_nState = kPageShown;
  m_App.PlayBgm("20.ogg", 1, 0);
  LoadPicture(kMusicParts, "parts_music.bmp");
  LoadPicture(kParts, "omake_parts.bmp");
  LoadPage(m_nTab, m_nPage);
  // Close releases every surface, so the three full-screen ones are created again on each opening.
  for (Surface s : {kBackdrop, kAfter, kBefore}) {
    m_Surfaces[s].Release();
    m_Surfaces[s].Create(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
  if (backdrop) {
    CopyWhole(&m_Surfaces[kBackdrop], backdrop);
  } else {
    m_App.GetTitle().Draw(&m_Surfaces[kBackdrop], 1);
  }
  // The back surface has to be saved before Fade, because the transition draws onto that same
  // surface.
  CopyWhole(&m_Surfaces[kBefore], m_App.GetDraw()->GetBackSurface());
  DrawPage(&m_Surfaces[kAfter]);
  Fade(1000, true);
}

// Callers fill kBefore and kAfter first. The transition's link is pointed at m_WaitLink, which is
// then set waiting; EventProc lifts the wait when it finds the link woken.
void CExtraMode::Fade(u32 ms, bool skippable) {
  CTransCross& cross = m_App.GetCross();
  cross.Start(ms, m_App.GetDraw()->GetBackSurface(), &m_Surfaces[kBefore], &m_Surfaces[kAfter], 1,
              nullptr);
  cross.SetSkippable(skippable ? 1 : 0);
  cross.GetWaitLink().SetTarget(&m_WaitLink);
  m_WaitLink.SetWaiting(1);
}

// Loads the background and thumbnail sheet for the current m_nMode, so the mode must be set before
// the call. It also sets m_nPageCount, on which HitTest and DrawPageStrip rely. File numbers count
// from 1: gallery tab 5, page 3 loads "cg_sum6-4.bmp" and gets base page 10 + 3 = 13.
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
  // Released ahead of the early return, so the music room does not keep the previous mode's
  // thumbnails.
  m_Surfaces[kSheet].Release();
  if (!chara) return;
  LoadPicture(kTemporary, Numbered(chara, tab + 1));
  // The character picture is pasted into the background once here, filling the right side down to
  // the button row at y = 544, so DrawPage needs only one copy for both.
  m_Surfaces[kPageBackground].Blt(360, 0, 440, 544, &m_Surfaces[kTemporary], 0, 0, 1);
  m_Surfaces[kTemporary].Release();
  LoadPicture(kSheet, Numbered(sheet, tab + 1, page + 1));
}

// Table entries run on from tab to tab without gaps. In the gallery, tab 5, page 3, slot 15 is (10
// + 3) * 16 + 15 = 223. Memories have one page per tab and ignore the page: tab 2, slot 5 is 37.
i32 CExtraMode::EntryIndex(i32 tab, i32 page, i32 slot) const {
  if (m_nMode == kMemories) return tab * kSlots + slot;
  i32 basePage = page;
  for (i32 t = 0; t < tab; ++t) basePage += kGalleryPages[t];
  return basePage * kSlots + slot;
}

// Returns 0 and leaves name and kind untouched when there is no such item, which is how
// ShowGalleryPicture detects the end of a picture set. For memories the variation is ignored, and
// a leading mark is turned into the kind and cut from the name: "○abc" gives kind 1 and "abc.txt".
u32 CExtraMode::GetItemFile(i32 tab, i32 page, i32 slot, i32 variation, std::string* name,
                            i32* kind) {
  const CExtraData& data = m_App.GetExtraData();
  const i32 index = EntryIndex(tab, page, slot);
  if (m_nMode == kGallery) {
    if (index >= data.GetCgCount()) return 0;
    const ExtraPictureSet& set = data.GetCgTable()[index];
    if (variation < 0 || variation >= set.pictureCount) return 0;
    *name = std::string(sjis::FieldText(set.pictures[variation].name, 36)) + ".bmp";
    *kind = 0;
    return 1;
  }
  if (m_nMode != kMemories || index >= data.GetMemCount()) return 0;
  std::string_view scene = sjis::FieldText(data.GetMemTable()[index].scene, 33);
  *kind = 0;
  for (const SceneMark& m : kSceneMarks) {
    if (scene.starts_with(m.mark)) {
      *kind = m.kind;
      // The mark is removed by its length in bytes, not by one character, since it may take
      // several bytes.
      scene.remove_prefix(std::string_view(m.mark).size());
      break;
    }
  }
  *name = std::string(scene) + ".txt";
  return 1;
}

// Seen flags are kept by the picture's ordinal in the archive, not by its name. The name is
// lowercased for the lookup, and a picture missing from the archive or with an ordinal past the
// flag array counts as unseen.
bool CExtraMode::IsPictureSeen(const char* file) {
  char key[kArcNameSize];
  sjis::CopyField(key, sizeof(key), file);
  LowerName(key);
  const CArcFile::EntryMap& entries = m_App.GetArchive(kArcPict).Entries();
  const auto it = entries.find(key);
  if (it == entries.end()) return false;
  const SystemData& sys = m_App.GetSystemData();
  const u32 ordinal = it->second.ordinal;
  return ordinal < std::size(sys.SeenFlags) && sys.SeenFlags[ordinal] != 0;
}

// Only the first picture of a gallery set decides its state, so a set stays locked until that one
// has been seen, even if later ones were. Entries named "x" are blank cells. An entry with no
// pictures counts as available, and opening it just fades back to the page.
i32 CExtraMode::GetItemState(i32 tab, i32 page, i32 slot) {
  const CExtraData& data = m_App.GetExtraData();
  const i32 index = EntryIndex(tab, page, slot);
  std::string name;
  i32 kind = 0;
  if (m_nMode == kGallery) {
    if (index >= data.GetCgCount()) return kEmpty;
    if (!GetItemFile(tab, page, slot, 0, &name, &kind)) return kAvailable;
    if (name == "x.bmp") return kEmpty;
    return IsPictureSeen(name.c_str()) ? kAvailable : kLocked;
  }
  if (m_nMode != kMemories) return kAvailable;
  if (index >= data.GetMemCount()) return kEmpty;
  GetItemFile(tab, page, slot, 0, &name, &kind);
  if (name == "x.txt") return kEmpty;
  const char* unlock = data.GetMemTable()[index].unlockVariable;
  // A memory opens only when its unlock expression evaluates to exactly 1; other non-zero values
  // leave it locked.
  return m_App.GetGameData().EvalValue(sjis::FieldText(unlock, 17)) == 1 ? kAvailable : kLocked;
}

// n counts from 1, so callers holding a track index pass index + 1. Tracks 25 to 27 depend on
// script variables; the rest are open from the start.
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

// The first match wins, which settles shared edges: track 0 covers y 117 to 154 and track 1 starts
// at 154, so that row belongs to track 0 if it is unlocked. Locked tracks give no track hit,
// whereas locked and empty slots are reported and left for OnClick to refuse.
i32 CExtraMode::HitTest(i32 x, i32 y) {
  if (m_nMode == kMusic) {
    for (i32 i = 0; i < kTracks; ++i) {
      if (!IsMusicUnlocked(i + 1)) continue;
      if (Inside(x, y, TrackX(i), TrackY(i), TrackX(i) + 224, TrackY(i) + 37)) {
        return kFirstTrack + i;
      }
    }
  } else {
    for (i32 s = 0; s < kSlots; ++s) {
      const i32 sx = kSlotX[s % 4], sy = kSlotY[s / 4];
      if (Inside(x, y, sx, sy, sx + 120, sy + 90)) return kFirstSlot + s;
    }
    for (i32 k = 0; k < kTabs; ++k) {
      if (Inside(x, y, 26 + 72 * k, 457, 98 + 72 * k, 542)) return kFirstTab + k;
    }
    for (i32 k = 0; k < kMaxPageButtons && k < m_nPageCount; ++k) {
      if (Inside(x, y, 10 + 40 * k, 550, 50 + 40 * k, 600)) return kFirstPageButton + k;
    }
  }
  for (const ModeButton& b : kModeButtons) {
    // The current mode's button is not clickable, so an edge it shares goes to its neighbour.
    if (b.mode != m_nMode && InsideButton(x, y, b.x)) return b.hit;
  }
  return InsideButton(x, y, 696) ? kExitButton : 0;
}

// Uses the mouse position at the time of the call, not the coordinates carried by a window
// message.
i32 CExtraMode::MouseHit() {
  const MousePos p = g_Mouse.GetPos();
  return HitTest(static_cast<i32>(p.x), static_cast<i32>(p.y));
}

// Paints the newly chosen page button and tab onto the old picture, so they are already lit when
// the fade begins. Call it after m_nTab, m_nPage and LoadPage have been brought up to date.
void CExtraMode::PrepareOldPicture() {
  CDirectDrawSurface& before = m_Surfaces[kBefore];
  CopyWhole(&before, m_App.GetDraw()->GetBackSurface());
  if (m_nPageCount > 1) {
    before.Blt(10 + 40 * m_nPage, 550, 40, 50, &m_Surfaces[kParts], 40 * m_nPage, 444, 1);
  }
  DrawTabs(&before);
}

u32 CExtraMode::OnClick(i32 hit) {
  // While a picture is up, a click anywhere moves on to the next one, whatever the hit code.
  if (m_nState == kPictureShown) return ActivateItem(m_nSelected, 0);
  const CExtraData& data = m_App.GetExtraData();
  if (hit >= kFirstTrack && hit < kFirstTrack + kTracks && IsMusicUnlocked(hit - kFirstTrack + 1)) {
    const i32 track = hit - kFirstTrack;
    m_nSelected = track;
    m_App.StopBgm();
    // A track the table does not name plays nothing.
    if (track < data.GetBgmCount() && data.GetBgmTable()[track].track[0]) {
      const std::string name(sjis::FieldText(data.GetBgmTable()[track].track, 33));
      m_App.PlayBgm((name + ".ogg").c_str(), 0, 0);
    }
  } else if (hit >= kFirstTab && hit < kFirstTab + kTabs) {
    m_nTab = hit - kFirstTab;
    m_nPage = 0;
  } else if (hit >= kFirstPageButton && hit < kFirstPageButton + 4) {
    m_nPage = hit - kFirstPageButton;
  } else if (hit == kMemoriesButton || hit == kGalleryButton) {
    m_nMode = hit == kMemoriesButton ? kMemories : kGallery;
    m_App.PlayBgm("20.ogg", 1, 0);
    m_nPage = 0;
  } else if (hit == kMusicButton) {
    // m_nSelected holds a slot in the other modes and a track here. Without the reset, a leftover
    // slot number would light the track of the same index while music plays.
    m_nSelected = -1;
    m_nMode = kMusic;
    m_nPage = 0;
  } else if (hit == kExitButton) {
    // Only marks the close. The fade below runs first, and EventProc calls CloseToTitle when it
    // has ended.
    m_nState = kClosing;
    m_nPage = 0;
  } else if (hit >= kFirstSlot && hit < kFirstSlot + kSlots) {
    m_nSelected = hit - kFirstSlot;
    m_nVariation = 0;
    if (GetItemState(m_nTab, m_nPage, m_nSelected) != kAvailable) return 0;
    return ActivateItem(m_nSelected, 0);
  }
  LoadPage(m_nTab, m_nPage);
  PrepareOldPicture();
  if (hit == kExitButton) {
    CopyWhole(&m_Surfaces[kAfter], &m_Surfaces[kBackdrop]);
  } else {
    DrawPage(&m_Surfaces[kAfter]);
  }
  Fade(500, true);
  return 1;
}

// A right click matters only in the gallery, where it leaves the picture. For a memory this closes
// the extras screen and starts the scene's script in the main game.
u32 CExtraMode::ActivateItem(i32 slot, u32 rightClick) {
  if (m_nMode == kGallery) {
    ShowGalleryPicture(rightClick);
    return 1;
  }
  std::string name;
  i32 kind = 0;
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

// Each call shows the next seen picture from m_nVariation on, or returns to the page when none is
// left. With pictures 0 and 2 of four seen, both of display type 0, the first call shows 0, the
// second skips 1 and shows 2, and the third runs past the end, fades back to the page and resets
// the variation to 0.
void CExtraMode::ShowGalleryPicture(u32 rightClick) {
  CDirectDrawSurface& picture = m_Surfaces[kPicture];
  picture.Release();
  CopyWhole(&m_Surfaces[kBefore], m_App.GetDraw()->GetBackSurface());
  std::string name;
  i32 kind = 0;
  bool found = false;
  while (GetItemFile(m_nTab, m_nPage, m_nSelected, m_nVariation, &name, &kind)) {
    if (IsPictureSeen(name.c_str())) {
      found = true;
      break;
    }
    ++m_nVariation;
  }
  if (!found || rightClick) {
    DrawPage(&m_Surfaces[kAfter]);
    m_nState = kPageShown;
    Fade(1000, false);
    m_nVariation = 0;
    return;
  }
  picture.Load(name, &m_App.GetArchive(kArcPict));
  m_nState = kPictureShown;
  const ExtraPicture& p = m_App.GetExtraData()
                              .GetCgTable()[EntryIndex(m_nTab, m_nPage, m_nSelected)]
                              .pictures[m_nVariation];
  if (p.displayType == 0) {
    m_Surfaces[kAfter].Blt(0, 0, kWidth, kHeight, &picture, 0, 0, 0);
    Fade(500, false);
    ++m_nVariation;
  } else if (p.displayType == 1 && m_nViewRequest == 0) {
    // A panning picture takes two calls. This one fades in the starting view at (p1, p2) and
    // leaves m_nVariation alone, so that the second call, made by EventProc after the fade, finds
    // the same picture and starts the pan.
    m_Surfaces[kAfter].Blt(0, 0, kWidth, kHeight, &picture, p.p1, p.p2, 0);
    Fade(500, false);
    m_nViewRequest = 1;
  } else if (p.displayType == 1) {
    CTransScroll& scroll = m_App.GetScroll();
    // A pan that goes nowhere starts nothing and would never wake the screen: the view it
    // would end on already shows.
    if (scroll.Start(static_cast<u32>(p.p5), p.p1, p.p2, p.p3, p.p4,
                     m_App.GetDraw()->GetBackSurface(), &picture, 1, nullptr)) {
      scroll.SetSkippable(1);
      scroll.GetWaitLink().SetTarget(&m_WaitLink);
      m_WaitLink.SetWaiting(1);
    }
    ++m_nVariation;
  }
}

void CExtraMode::EventProc() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  // When a track ends by itself, its row loses the highlight.
  if (m_nMode == kMusic && !m_App.IsBgmPlaying()) m_nSelected = -1;
  switch (m_nState) {
    case kPageShown:
      DrawPage(m_App.GetDraw()->GetBackSurface());
      return;
    case kPictureShown:
      if (m_nViewRequest == 1) {
        ActivateItem(m_nSelected, 0);
        // Cleared after the call, because ShowGalleryPicture reads the value 1 as the order to
        // pan. Cleared earlier, the starting view would fade in again and again.
        m_nViewRequest = 0;
      }
      return;
    case kClosing:
      CloseToTitle();
      m_nState = kClosed;
      return;
    default:
      return;
  }
}

LRESULT CExtraMode::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  // Clicks during a fade or pan are dropped here, so no page change can start on top of a running
  // transition.
  if (m_WaitLink.IsWaiting()) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
      m_nPressed = 1;
      return 0;
    case WM_LBUTTONUP: {
      m_nPressed = 0;
      // The button acts on release, at the place where the mouse is then; pressing only changes
      // how hovered items look.
      const i32 hit = MouseHit();
      m_nLastHit = hit;
      return OnClick(hit);
    }
    case WM_RBUTTONUP:
      if (m_nState == kPageShown) {
        m_nLastHit = kExitButton;
        OnClick(kExitButton);
        return 1;
      }
      if (m_nState == kPictureShown) {
        ActivateItem(m_nSelected, 1);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Draws only the rows that differ from the background: source x 448 for the playing selection, 224
// for a hovered row while pressed, 0 for a hovered one. The parts picture stacks all tracks in one
// column, so index 23 is read from y = 851 though it is drawn at (520, 228).
void CExtraMode::DrawMusic(CDirectDrawSurface* target, i32 hover) {
  const bool playing = m_App.IsBgmPlaying() != 0;
  for (i32 i = 0; i < kTracks; ++i) {
    if (!IsMusicUnlocked(i + 1)) continue;
    const bool selectedPlaying = i == m_nSelected && playing;
    i32 source = selectedPlaying ? 448 : -1;
    if (hover == kFirstTrack + i && i != m_nSelected) source = m_nPressed ? 224 : 0;
    if (source < 0) continue;
    target->Blt(TrackX(i), TrackY(i), 224, 37, &m_Surfaces[kMusicParts], source, 37 * i, 0);
  }
}

// Sheet cells touch each other while screen slots are spaced out: slot 6 is read from (240, 90)
// and drawn at (282, 164). Empty slots draw nothing.
void CExtraMode::DrawSlots(CDirectDrawSurface* target, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  for (i32 s = 0; s < kSlots; ++s) {
    const i32 x = kSlotX[s % 4], y = kSlotY[s / 4];
    const i32 state = GetItemState(m_nTab, m_nPage, s);
    if (state == kAvailable) {
      target->Blt(x - 4, y - 1, 128, 95, parts, 432, 0, 2);
      target->Blt(x, y, 120, 90, &m_Surfaces[kSheet], 120 * (s % 4), 90 * (s / 4), 0);
      if (hover == kFirstSlot + s) {
        // Drawn after the thumbnail so that the hover frame lies on top of it.
        target->Blt(x - 4, y - 1, 128, 95, parts, m_nPressed ? 560 : 432, 95, 2);
      }
    } else if (state == kLocked) {
      std::string name;
      i32 kind = 0;
      // Fetched only for the kind, which picks the plate. In the gallery the kind stays 0.
      if (m_nMode == kMemories) GetItemFile(m_nTab, m_nPage, s, 0, &name, &kind);
      target->Blt(x - 4, y - 1, 128, 95, parts, kPlateX[kind], 0, 2);
    }
  }
}

void CExtraMode::DrawTabBar(CDirectDrawSurface* target, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  target->Blt(26, 457, 432, 85, parts, 0, 0, 2);
  for (i32 k = 0; k < kTabs; ++k) {
    if (k == m_nTab || hover != kFirstTab + k) continue;
    // A hovered tab is raised by two pixels and drops back to the bar's level while the button is
    // held.
    target->Blt(26 + 72 * k, m_nPressed ? 457 : 455, 72, 85, parts, 72 * k, 85, 2);
  }
  target->Blt(26 + 72 * m_nTab, 457, 72, 85, parts, 72 * m_nTab, 85, 2);
}

// The music room has no tabs.
void CExtraMode::DrawTabs(CDirectDrawSurface* target) {
  if (m_nMode != kMusic) DrawTabBar(target, MouseHit());
}

void CExtraMode::DrawPageStrip(CDirectDrawSurface* target, i32 hover) {
  if (m_nPageCount <= 1) return;
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  // The parts picture has one strip per page count, starting at two pages: two pages read y = 194,
  // four read y = 294. The early return above keeps this offset from going negative.
  target->Blt(10, 550, 280, 50, parts, 432, 194 + 50 * (m_nPageCount - 2), 1);
  for (i32 k = 0; k < m_nPageCount; ++k) {
    if (hover != kFirstPageButton + k) continue;
    target->Blt(10 + 40 * k, 550, 40, 50, parts, 40 * k, m_nPressed ? 444 : 394, 1);
  }
  // Drawn last so that the current page keeps its pressed look even under the mouse.
  target->Blt(10 + 40 * m_nPage, 550, 40, 50, parts, 40 * m_nPage, 444, 1);
}

void CExtraMode::DrawModeButtons(CDirectDrawSurface* target, i32 hover) {
  CDirectDrawSurface* parts = &m_Surfaces[kParts];
  for (const ModeButton& b : kModeButtons) {
    const bool current = b.mode == m_nMode;
    // Buttons skipped here appear as the background picture shows them.
    if (!current && hover != b.hit) continue;
    target->Blt(b.x, 544, 104, 56, parts, b.sx, current || m_nPressed ? 170 : 226, 1);
  }
  if (hover == kExitButton) {
    target->Blt(696, 544, 104, 56, parts, 312, m_nPressed ? 170 : 226, 1);
  }
}

// Serves both the back surface and kAfter. The background covers the whole target, so it must come
// first.
void CExtraMode::DrawPage(CDirectDrawSurface* target) {
  const i32 hover = MouseHit();
  target->Blt(0, 0, kWidth, kHeight, &m_Surfaces[kPageBackground], 0, 0, 0);
  if (m_nMode == kMusic) {
    DrawMusic(target, hover);
  } else {
    DrawSlots(target, hover);
    DrawTabBar(target, hover);
    DrawPageStrip(target, hover);
  }
  DrawModeButtons(target, hover);
}

void CExtraMode::Close() {
  SetKill(1);
  SetRemovePending(1);
  // Keeps EventProc and WndProc idle on the closed screen until Open clears the wait.
  m_WaitLink.SetWaiting(1);
  for (CDirectDrawSurface& s : m_Surfaces) s.Release();
}

// Unlike CloseForScene, this wakes whoever waits on the screen's link and stops the music.
void CExtraMode::CloseToTitle() {
  Close();
  m_WaitLink.WakeTarget();
  EnableCommands(false, false, true, true);
  m_App.StopBgm();
}

void CExtraMode::CloseForScene() {
  Close();
  EnableCommands(true, false, false, true);
}

// Returns 0 only when the screen is not in the task list. A refused confirmation still returns 1,
// since the request has been dealt with. On yes it follows the exit button's path: mark the close,
// fade to the backdrop and let EventProc finish.
u32 CExtraMode::ConfirmReturnToTitle() {
  if (!IsListed()) return 0;
  CConfirmDialog& confirm = m_App.GetConfirm();
  confirm.Ask(m_App.GetDraw()->GetBackSurface(), 1, "タイトルに戻ります、宜しいですか？", 0);
  if (confirm.GetAnswer() != CConfirmDialog::kAnswerYes) return 1;
  m_nState = kClosing;
  m_nPage = 0;
  LoadPage(m_nTab, 0);
  PrepareOldPicture();
  CopyWhole(&m_Surfaces[kAfter], &m_Surfaces[kBackdrop]);
  Fade(500, true);
  return 1;
}
