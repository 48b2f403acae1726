// The place selection: the four panels the script registers, drawn into the background for the
// player to pick a place, and the executor's commands that register, remove and offer them.
#include <cstring>
#include <string>

#include "adv/scene/command_executor.h"
#include "adv/scene/screen_copy.h"

namespace {

std::string Name(const char (&field)[32]) {
  return std::string(sjis::FieldText(field, sizeof(field)));
}

}  // namespace

int CGameMain::ShowPlacePanels(CDirectDrawSurface* target, GameState& state, i32 draw) {
  state.placeCount = 0;
  for (i32 i = 0; i < kPlaceRecords; ++i) {
    const PlaceRecord& place = state.places[i];
    if (!place.inUse) continue;
    ++state.placeCount;
    CDirectDrawSurface& panel = m_PlacePanels[i];
    panel.Release();
    panel.Load(Name(place.panel).c_str(), m_pPict);
    if (draw == 1 && target)
      target->Blt(PlacePanelX(i), PlacePanelY(i), kPlacePanelW, kPlacePanelH, &panel, 0, 0, 0);
    // The place's character stays hidden while the panels are offered.
    state.preparedSet.layers[i + 1].priority = -1;
  }
  return 1;
}

int CGameMain::StepPlacePanels() {
  PlaceSlide& slide = m_PlaceSlide;
  if (slide.active) {
    int arrived = 0;
    for (i32 i = 0; i < kPlaceRecords; ++i) {
      if (slide.frame <= slide.delays[i]) continue;
      if (slide.offsets[i] > 0) --slide.offsets[i];
      arrived += slide.offsets[i] == 0;
    }
    if (arrived == kPlaceRecords) {
      slide.active = 0;
      GameState& state = GetState();
      ShowPlacePanels(m_Slots.GetSurface(state.preparedSet.layers[0].slot), state, 1);
      // The slide's last picture still shows a panel moving, and this frame composes nothing
      // more: the scene shows them standing, with the highlight, at once.
      ComposeScene(m_Scene, state.preparedSet);
    }
  }
  ++slide.frame;
  return static_cast<int>(slide.active);
}

int CGameMain::DrawPlacePanels(CDirectDrawSurface* target) {
  const PlaceSlide& slide = m_PlaceSlide;
  if (!slide.active) return 0;
  const GameState& state = GetState();
  for (i32 i = 0; i < kPlaceRecords; ++i) {
    // A panel image outlives its record: a removed place's panel is not shown.
    if (!state.places[i].inUse) continue;
    const i32 offset = slide.offsets[i];
    target->Blt(PlacePanelX(i) + offset * offset, PlacePanelY(i), kPlacePanelW, kPlacePanelH,
                &m_PlacePanels[i], 0, 0, 0);
  }
  return 1;
}

// The character stands on the bottom edge, centred on x = 200.
int CommandExecutor::SltPlaceAdd() {
  const i32 n = Value(0);
  if (n < 0 || n >= kPlaceRecords) return 1;
  LayerRecord& layer = Prepared().layers[n + 1];
  g.SetImageSlotFromFile(layer, args[1], g.m_pPict);
  Tint(layer);
  const ImageSlotRecord* picture = g.m_Slots.GetRecord(layer.slot);
  const i32 w = picture ? picture->width : 0, h = picture ? picture->height : 0;
  CGameMain::SetRecordPos(layer, 200 - w / 2, 600 - h);
  PlaceRecord& place = s.places[n];
  place = PlaceRecord{};
  sjis::CopyField(place.script, sizeof(place.script), args[4]);
  sjis::CopyField(place.label, sizeof(place.label), args[3]);
  sjis::CopyField(place.character, sizeof(place.character), args[1]);
  sjis::CopyField(place.panel, sizeof(place.panel), args[2]);
  place.rFlag = m_nKeyword == kKwSltPlaceAddR ? 1 : 0;
  place.inUse = 1;
  g.SetSeenFlag(args[1]);
  return 1;
}

int CommandExecutor::SltPlaceDel() {
  auto remove = [this](i32 n) {
    g.ClearImageSlot(Prepared().layers[n + 1]);
    PlaceRecord& place = s.places[n];
    place.inUse = 0;
    for (char* name : {place.script, place.label, place.character, place.panel}) {
      std::memset(name, 0, sizeof(place.script));
    }
  };
  if (Is(0, "ALL")) {
    for (i32 n = 0; n < kPlaceRecords; ++n) remove(n);
    s.placeCount = 0;
    return 1;
  }
  const i32 n = Value(0);
  if (n >= 0 && n < kPlaceRecords) remove(n);
  return 1;
}

// The panels are drawn into the background picture, and the new scene fades in over half a
// second that a click does not cut short.
int CommandExecutor::SltPlaceRun() {
  g.EndSkipAndReload();
  LayerRecord& bg = Prepared().layers[0];
  g.SetImageSlotFromFile(bg, args[0], g.m_pPict);
  if (HasWindow()) {
    s.savedFrameShown = static_cast<u8>(Frame().shown);
    Frame().shown = 0;
  }
  for (i32 i = 0; i < kPlaceRecords; ++i) s.savedPriorities[i] = Prepared().layers[i + 1].priority;
  g.SetSeenFlag(args[0]);
  g.ShowPlacePanels(g.m_Slots.GetSurface(bg.slot), s, 1);
  g.ComposeScene(g.m_Scene, s.preparedSet);
  CopyScreen(&g.m_Snapshot, g.m_pBack);
  CopyScreen(&g.m_EffectSource, &g.m_Scene);
  g.CrossFadeAndWait(500, g.m_pBack, &g.m_Snapshot, &g.m_EffectSource, -1, kFadeUnskippable);
  return 1;
}
