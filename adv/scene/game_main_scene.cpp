// Scene composition, the per-frame drawing, and the rebuild of the scene from a play state.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "adv/save/system_data.h"
#include "adv/scene/game_main.h"
#include "adv/scene/scene_math.h"
#include "adv/scene/screen_copy.h"
#include "adv/text/message_draw.h"
#include "engine/arc_file.h"
#include "engine/draw.h"
#include "engine/pixel/plane8.h"
#include "platform/sjis.h"

namespace {

constexpr i32 kSceneW = 800;
constexpr i32 kSceneH = 600;

// A zoom scale in 1/1024 of a layer rate (percent). Rates of 0 or below have no size; the
// caller skips them. Scales past the i32 range are held at its top instead of converting an
// out-of-range value.
i32 ZoomScale(i32 rate) {
  const double scale = rate * 10.24;
  return scale >= std::numeric_limits<i32>::max() ? std::numeric_limits<i32>::max()
                                                  : static_cast<i32>(scale);
}

// Whether an image holds a picture (a surface of the screen format, or DIB bits).
bool HasPicture(const CDirectDrawSurface* image) {
  return image && (image->GetDDSurface() || image->GetBits());
}

bool Terminated(const char* field, std::size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

bool ValidSlot(i32 slot) { return slot == -1 || CImageSlotTable::IsIndex(slot); }

bool ValidSet(const LayerSet& set) {
  for (const LayerRecord& l : set.layers) {
    if (!ValidSlot(l.slot) || !Terminated(l.picture, sizeof(l.picture))) return false;
  }
  for (i32 o : set.order) {
    if (o < 0 || o > 5) return false;
  }
  return Terminated(set.overlay, sizeof(set.overlay));
}

// What the scene rebuild reads from a play state that came from a file: slot indexes 0-99 (or
// -1), drawing-order entries 0-5 and 0-7, the current window 0-2 and NUL-terminated names.
bool ValidForRestore(const GameState& state) {
  if (!ValidSet(state.shownSet) || !ValidSet(state.preparedSet)) return false;
  for (const LayerRecord& l : state.windowLayers) {
    if (!ValidSlot(l.slot) || !Terminated(l.picture, sizeof(l.picture))) return false;
  }
  for (i32 o : state.windowOrder) {
    if (o < 0 || o >= kWindowLayers) return false;
  }
  if (state.currentWindow < 0 || state.currentWindow >= kWindowCount) return false;
  for (const ImageSlotRecord& r : state.slots) {
    if (!Terminated(r.name, sizeof(r.name))) return false;
  }
  for (const MessageWindow& w : state.windows) {
    if (!Terminated(w.speakerName, sizeof(w.speakerName))) return false;
  }
  for (const SoundRecord& s : state.sounds) {
    if (!Terminated(s.name, sizeof(s.name))) return false;
  }
  return Terminated(state.weatherMask, sizeof(state.weatherMask));
}

// A weather effect runs while its record is on.
bool AnyWeatherOn(const GameState& state) {
  for (const WeatherRecord& r : state.weather) {
    if (r.on) return true;
  }
  return false;
}

}  // namespace

const CDirectDrawSurface* CGameMain::Overlay(const char* name) {
  if (std::strncmp(name, m_szOverlayName, sizeof(m_szOverlayName)) != 0 ||
      !HasPicture(&m_Overlay)) {
    m_Overlay.Release();
    sjis::CopyField(m_szOverlayName, sizeof(m_szOverlayName), name);
    ++m_dwOverlayLoads;
    if (m_Overlay.Load(m_szOverlayName, m_pPict) != 0) return nullptr;
  }
  return &m_Overlay;
}

// The sliding panels, or once they stand, the frame around the one under the mouse.
void CGameMain::DrawPlaceHighlight(CDirectDrawSurface& target, const GameState& state) {
  if (state.selectionMode != 3 || DrawPlacePanels(&target)) return;
  const i32 c = state.hoveredPanel;
  if (c < 0 || c > 3) return;
  target.Blt(PlacePanelX(c) - 3, PlacePanelY(c) - 3, 326, 115, &m_PlaceParts, 0,
             m_dwMouseDown ? 115 : 0, 2);
}

void CGameMain::ComposeScene(CDirectDrawSurface& target, const LayerSet& set) {
  target.FillRect(0, 0, target.GetWidth(), target.GetHeight(), 0, 0, 0);
  for (i32 entry : set.order) {
    if (entry < 0 || entry > 5) continue;
    const LayerRecord& layer = set.layers[entry];
    CDirectDrawSurface* image = m_Slots.GetSurface(layer.slot);
    if (layer.inUse && layer.priority != -1 && HasPicture(image) && layer.rate > 0) {
      const i32 w = image->GetWidth(), h = image->GetHeight();
      const LayerMover& m = m_Movers[entry];
      const i32 x = m.active ? m.x : ClampI32(i64{layer.x} - set.scrollX);
      const i32 y = m.active ? m.y : ClampI32(i64{layer.y} - set.scrollY);
      if (static_cast<float>(layer.rate) == 100.0f) {
        target.Blt(x, y, w, h, image, 0, 0, layer.blitMode);
      } else if (layer.blitMode == 0) {
        target.RotZoomBlt(x, y, w, h, image, 0, static_cast<float>(layer.rate * 10.24));
      } else if (layer.blitMode == 2) {
        target.ZoomAlphaBlt(x, y, image, ZoomScale(layer.rate));
      }
    }
    if (entry == 0) DrawPlaceHighlight(target, GetState());
  }
  if (set.overlayOn) {
    if (const CDirectDrawSurface* overlay = Overlay(set.overlay)) {
      target.ScreenBlt(0, 0, target.GetWidth(), target.GetHeight(),
                       const_cast<CDirectDrawSurface*>(overlay), 0, 0);
    }
  }
  if (set.invert) target.Invert();
  m_dwRecompose = 1;
}

void CGameMain::ComposeSavedScene(CDirectDrawSurface& target, const LayerSet& set) {
  target.FillRect(0, 0, target.GetWidth(), target.GetHeight(), 0, 0, 0);
  for (i32 entry : set.order) {
    if (entry < 0 || entry > 5) continue;
    const LayerRecord& layer = set.layers[entry];
    CDirectDrawSurface* image = m_Slots.GetSurface(layer.slot);
    if (!layer.inUse || layer.priority == -1 || !HasPicture(image) || layer.rate <= 0) {
      continue;
    }
    const i32 w = image->GetWidth(), h = image->GetHeight();
    const i32 x = ClampI32(i64{layer.x} - set.scrollX);
    const i32 y = ClampI32(i64{layer.y} - set.scrollY);
    if (static_cast<float>(layer.rate) == 100.0f) {
      target.Blt(x, y, w, h, image, 0, 0, layer.blitMode);
    } else if (layer.blitMode == 0) {
      const i32 cx = i64{x} + w > kSceneW ? ClampI32(i64{w} - x) : w;
      const i32 cy = i64{y} + h > kSceneH ? ClampI32(i64{h} - y) : h;
      target.RotZoomBlt(x, y, cx, cy, image, 0, static_cast<float>(layer.rate * 10.24));
    } else if (layer.blitMode == 2) {
      if (!image->HasAlpha()) continue;
      target.ZoomAlphaBlt(x, y, image, ZoomScale(layer.rate));
    }
    char mask[32];
    if (!m_Data.FindHighlight(sjis::FieldText(layer.picture, sizeof(layer.picture)), mask)) {
      continue;
    }
    mask[31] = 0;
    CDirectDrawSurface white;
    white.Create(kSceneW, kSceneH, plat::DDSCAPS_SYSTEMMEMORY);
    white.FillRect(0, 0, kSceneW, kSceneH, 255, 255, 255);
    white.GetAlphaPlane().Free();  // the mask becomes the plane
    if (white.GetAlphaPlane().LoadFromFile(mask, m_pPict) == 0) {
      target.Blt(0, 0, target.GetWidth(), target.GetHeight(), &white, 0, 0, 2);
    }
  }
  if (set.overlayOn) {
    if (const CDirectDrawSurface* overlay = Overlay(set.overlay)) {
      target.ScreenBlt(0, 0, target.GetWidth(), target.GetHeight(),
                       const_cast<CDirectDrawSurface*>(overlay), 0, 0);
    }
  }
  if (set.invert) target.Invert();
}

void CGameMain::EventProc() {
  if (m_WaitLink.IsWaiting()) {
    if (m_nWaitKind == 4) CopyScreen(m_pBack, &m_ScreenImage);
    return;
  }
  if (m_dwRunThrough) return;
  StepMovers();
  const bool visible = m_WinDraw.GetWindowsShown() != 0;
  if (m_dwWindowsOnly && visible) {
    if (AnyWeatherOn(GetState())) CopyScreen(m_pBack, &m_ScreenImage);
    if (m_dwMenuOpen && m_pBack) m_pBack->Blt(661, 12, 136, 423, &m_Scene, 661, 12, 0);
    if (m_pBack) RedrawWindowsOverScene(m_pBack, *this);
    m_dwWindowsOnly = 0;
  } else if (m_dwRecompose && visible) {
    CopyScreen(&m_ScreenImage, &m_Scene);
    DrawWindows(&m_ScreenImage, *this);
    CopyScreen(m_pBack, &m_ScreenImage);
    m_dwRecompose = 0;
  } else if (AnyWeatherOn(GetState())) {
    CopyScreen(m_pBack, &m_ScreenImage);
  }
}

void CGameMain::CreateWorkImages() {
  for (CDirectDrawSurface* image : {&m_Scene, &m_PrevScene}) {
    image->Recreate(kSceneW, kSceneH, plat::DDSCAPS_SYSTEMMEMORY);
    image->FillRect(0, 0, kSceneW, kSceneH, 128, 128, 128);
  }
  for (CDirectDrawSurface* image :
       {&m_EffectSource, &m_Snapshot, &m_Work, &m_ScreenImage, &m_WeatherMask}) {
    image->Recreate(kSceneW, kSceneH, plat::DDSCAPS_SYSTEMMEMORY);
  }
  // A surface comes with a zeroed plane of its size; the mask needs one even without a surface.
  CPlane8& mask = m_WeatherMask.GetAlphaPlane();
  if (!mask.GetPixels()) mask.Create(kSceneW, kSceneH);
}

void CGameMain::RedrawWindowPages(GameState& state) {
  if (m_dwRunThrough) return;
  SortWindowPriority(state);
  for (i32 k = 0; k < kWindowCount; ++k) {
    CDirectDrawSurface* panel = m_Slots.GetSurface(state.windowLayers[3 + k].slot);
    if (!panel) continue;
    panel->GetAlphaPlane().SafeFill(0);
    panel->FillRect(0, 0, panel->GetWidth(), panel->GetHeight(), 0, 0, 0);
    InitTextReveal(*m_pReveal, 0, kRevealChars);
    m_pReveal->count = 0;
    if (m_pText) DrawPageInto(*m_pText, panel, state.windows[k], 0, 0, state.selectionMode != 1);
  }
  if (CDirectDrawSurface* bar = m_Slots.GetSurface(state.windowLayers[6].slot)) {
    bar->GetAlphaPlane().SafeFill(128);
  }
}

int CGameMain::RestoreScene(GameState& state) {
  // A state read from a file is checked whole before anything is rebuilt from it.
  if (!ValidForRestore(state)) return 0;
  std::memcpy(&state.shownSet, &state.preparedSet, sizeof(LayerSet));
  CreateWorkImages();
  m_Slots.Clear();
  // The saved counts describe the two sets before the copy above; after it they are counted
  // again from the layers, so a save made between a layer command and its UpDate loads with
  // right counts, and a slot that no layer names any more is not rebuilt (it would never be
  // released). A slot in use under an empty name (a picture loaded by an empty name) is
  // rebuilt too, empty: left free, the next picture would be put where a layer still points.
  const SlotReferences refs = CountSlotReferences(state);
  for (i32 i = 0; i < kImageSlots; ++i) {
    ImageSlotRecord& rec = state.slots[i];
    if (refs.counts[i] == 0) continue;
    if (std::strcmp(rec.name, kColorSlotName) == 0) {
      m_Slots.SetColorSlot(i, refs.counts[i], rec.width, rec.height, rec.color[0], rec.color[1],
                           rec.color[2]);
    } else {
      m_Slots.SetImageSlot(i, refs.counts[i], rec.name, PictureArchiveOf(rec.name), 0);
    }
  }
  LayerRecord& bg = state.preparedSet.layers[0];
  if (bg.slot != -1 && !bg.picture[0]) {
    if (CDirectDrawSurface* image = m_Slots.GetSurface(bg.slot)) {
      image->FillRect(0, 0, image->GetWidth(), image->GetHeight(), bg.color[0], bg.color[1],
                      bg.color[2]);
    }
    bg.blitMode = 0;
    state.shownSet.layers[0].blitMode = 0;
  }
  for (i32 i = 1; i <= 5; ++i) {
    LayerRecord& l = state.preparedSet.layers[i];
    CDirectDrawSurface* image = m_Slots.GetSurface(l.slot);
    if (l.tintLevel > 0 && image && image->GetDDSurface()) {
      image->FadeToColor(l.tintLevel, l.tint[0], l.tint[1], l.tint[2]);
    }
    if (l.slot != -1) l.blitMode = image && image->HasAlpha() ? 2 : 0;
  }
  RedrawWindowPages(state);
  SetWindowFrame(state, kNovelRestorePlaces);
  m_PlaceParts.Release();
  m_PlaceParts.Load("場所選択パーツ.bmp", m_pPict);
  if (state.selectionMode == 3) {
    ShowPlacePanels(m_Slots.GetSurface(state.preparedSet.layers[0].slot), state, 1);
    ShowPlacePanels(m_Slots.GetSurface(state.shownSet.layers[0].slot), state, 1);
  }
  ComposeScene(m_Scene, state.shownSet);
  ComposeScene(m_PrevScene, state.preparedSet);
  if (state.selectionMode == 1) SetupSelect(state);
  if (state.selectionMode == 2) {
    // A game loaded in a new run has no mask picture yet: without it no area could be hit and
    // the selection would never end.
    m_Select.LoadMask(std::string(sjis::FieldText(state.maskPicture, 32)).c_str(), m_pPict);
    SetupMaskSelect(state);
  }
  DrawSpeakerFrame(state);
  if (state.weatherMask[0]) {
    CPlane8 mask;
    if (mask.LoadFromFile(state.weatherMask, m_pPict) == 0) {
      m_WeatherMask.GetAlphaPlane().Blt(0, 0, kSceneW, kSceneH, &mask, 0, 0, 0);
    }
  }
  m_Seams.effects.RestartWeather(state, m_pBack, &m_WeatherMask.GetAlphaPlane());
  for (i32 ch = 0; ch < kSoundChannels; ++ch) {
    ISoundChannel* s = m_Data.GetSoundChannel(ch);
    if (!s) continue;
    if (s->IsPlaying()) s->Stop();
    const SoundRecord& rec = state.sounds[ch];
    if (!rec.name[0]) continue;
    if (rec.replay == 1) {
      s->Play(sjis::FieldText(rec.name, sizeof(rec.name)), rec.loop != 0);
    } else {
      s->Load(sjis::FieldText(rec.name, sizeof(rec.name)));
    }
  }
  ApplyVolumesAndRefresh();
  m_dwScriptWait = 1;
  m_Seams.backlog.Clear();
  m_dwVoiceReplay = m_dwSkip = m_dwReadSkip = m_dwRunThrough = 0;
  StopMovers();
  return 1;
}

void CGameMain::SetWindowFrame(GameState& state, const WindowPlaces& novel) {
  const i32 c = state.currentWindow;
  LayerRecord& frame = state.windowLayers[c];
  // The slot keeps its record (name and size); only its image changes.
  if (CDirectDrawSurface* image = m_Slots.GetSurface(frame.slot)) {
    image->Release();
    if (const char* name = FramePicture(state)) image->Load(name, m_pPict);
  }
  const WindowPlaces& p = state.novel == 1 ? novel : kNormalPlaces;
  SetRecordPos(frame, p.frameX, p.frameY);
  SetRecordPos(state.windowLayers[c + 3], p.textX, p.textY);
  SetRecordPos(state.windowLayers[7], p.nameX, p.nameY);
}

void CGameMain::StoreSlotRecords(GameState& state) {
  for (i32 i = 0; i < kImageSlots; ++i) state.slots[i] = *m_Slots.GetRecord(i);
}

void CGameMain::LoadFrameImage(const char* name) {
  m_Frame.Release();
  if (name) m_Frame.Load(name, m_pPict);
}

int CGameMain::ReloadAfterScreen() {
  GameState& state = GetState();
  StoreSlotRecords(state);
  ResetButtonState();
  const i32 position = state.position;
  char name[32];
  std::memcpy(name, state.scriptName, sizeof(name));
  name[31] = 0;
  m_Data.LoadScript(state, name);
  state.position = position;
  m_Parts.Release();
  m_Parts.Load("SYSTEM.BMP", m_pPict);
  m_Frame.Release();
  m_Frame.Create(kSceneW, kSceneH, plat::DDSCAPS_SYSTEMMEMORY);
  m_Frame.GetAlphaPlane().Create(kSceneW, kSceneH);
  if (!RestoreScene(state)) return 0;
  ComposeScene(m_Scene, state.preparedSet);
  ComposeScene(m_PrevScene, state.shownSet);
  CopyScreen(&m_ScreenImage, &m_Snapshot);
  return 1;
}

int CGameMain::EndSkipAndReload() {
  SystemData& sys = GetSystem();
  if (sys.AutoMode == 1) {
    sys.AutoMode = 0;
    m_dwRecompose = 1;
    m_AutoTimer = TimerRecord{};
    return 0;
  }
  return EndSkipAndReload2();
}

int CGameMain::EndSkipAndReload2() {
  if (m_dwSkip == 1) {
    ShowSkipEnded();
    m_dwSkip = 0;
    if (m_dwRunThrough) {
      m_dwRunThrough = 0;
      ReloadAfterScreen();
    }
    return 0;
  }
  m_dwSkip = 0;
  return 1;
}

// The pans' canvas stays: the next pan clears it in place (see PrepareScroll).
void CGameMain::ReleaseImages() {
  for (CDirectDrawSurface* image :
       {&m_Scene, &m_PrevScene, &m_Parts, &m_EffectSource, &m_Snapshot, &m_Work, &m_ScreenImage,
        &m_Frame, &m_WeatherMask, &m_Work2, &m_PlaceParts, &m_Overlay}) {
    image->Release();
  }
  for (CDirectDrawSurface& panel : m_PlacePanels) panel.Release();
  m_szOverlayName[0] = 0;
}

void CGameMain::Clear() {
  ReleaseImages();
  m_Slots.Clear();
  for (i32 ch = 0; ch < kSoundChannels; ++ch) {
    if (ISoundChannel* s = m_Data.GetSoundChannel(ch)) s->Stop();
  }
  m_Seams.effects.StopWeather();
  StopMovers();
  m_dwWindowsOnly = m_dwClick = m_dwScriptWait = m_dwScriptEnded = 0;
  m_dwTitleReturn = m_dwMenuReturn = m_dwSystemPending = m_dwRecompose = 0;
  m_nWaitKind = 0;
  m_nSelected = -1;
  EndSkipAndReload();
  m_WinDraw.SetWindowsShown(1);
  m_nPendingRequest = 0;
  m_dwRequestPending = 0;
  m_WaitTimer = TimerRecord{};
  m_AutoTimer = TimerRecord{};
  ApplyBufferVolumes();
  m_Seams.screens.BuildTitleBackground();
  m_Seams.choiceSaves.DeleteChoiceSaves();
}
