// The in-game screen's selections: the choice box filled from the play state's records, followed
// by the mouse and the keys and picked by a click; the mask selection picked by the colour under
// the mouse; the place selection's panels followed and picked.
#include <string>

#include "adv/save/system_data.h"
#include "adv/scene/game_main.h"
#include "adv/text/message_draw.h"
#include "engine/draw.h"
#include "engine/mouse.h"
#include "platform/sjis.h"

namespace {

// Whether (x, y) lies on place panel k, right and bottom edges inside.
bool OnPanel(i32 k, i32 x, i32 y) {
  const i32 left = PlacePanelX(k), top = PlacePanelY(k);
  return x >= left && x <= left + kPlacePanelW && y >= top && y <= top + kPlacePanelH;
}

// The registered place panel at (x, y): the last one hit, or -1.
i32 PlacePanelAt(const GameState& state, i32 x, i32 y) {
  i32 hit = -1;
  for (i32 k = 0; k < kPlaceRecords; ++k) {
    if (state.places[k].inUse == 1 && OnPanel(k, x, y)) hit = k;
  }
  return hit;
}

bool ValidWindow(const GameState& state) {
  return state.currentWindow >= 0 && state.currentWindow < kWindowCount;
}

std::string Field(const char* field, std::size_t size) {
  return std::string(sjis::FieldText(field, size));
}

}  // namespace

void CGameMain::SetupSelect(GameState& state) {
  if (ValidWindow(state)) ClearWindowText(state.windows[state.currentWindow]);
  m_Select.Init(m_pPict);
  i32 added = 0;
  for (i32 i = 0; i < kChoiceCount; ++i) {
    const ChoiceRecord& c = state.choices[i];
    if (c.text[0] == 0 || c.kind != 0) continue;
    // A choice keeps its record's place, so an empty record leaves a gap in the box.
    m_Select.AddChoice(static_cast<u32>(i), c.label[0] ? 2 : 1,
                       sjis::FieldText(c.text, sizeof(c.text)));
    ++added;
  }
  state.choicesShown = added;
  // The cursor goes to the first choice at once (no glide).
  if (added > 0 && GetSystem().CursorToChoice == 1) {
    RECT r;
    m_Select.GetChoiceRect(0, &r);
    PlaceCursor(r.left + 220, r.top + 20);
  }
}

void CGameMain::SetupMaskSelect(GameState& state) {
  m_Select.ClearMaskColors();
  i32 added = 0;
  for (i32 i = 0; i < kMaskAreaCount; ++i) {
    const ChoiceRecord& area = state.maskAreas[i];
    if (area.kind != 1) continue;
    const u8* rgb = MaskColor(area);
    m_Select.SetMaskColor(static_cast<u32>(i), rgb[0], rgb[1], rgb[2]);
    ++added;
  }
  state.maskAreasShown = added;
}

void CGameMain::DrawChoiceBox(CDirectDrawSurface* target) {
  m_Select.Draw(target, m_nSelected, m_dwMouseDown ? 1 : 0, m_pText);
}

// ---- Picking --------------------------------------------------------------------------------

void CGameMain::OnSelectionClick(GameState& state, i32 x, i32 y) {
  switch (state.selectionMode) {
    case 1:
      if (m_nSelected < 0) return;
      if (m_dwClickIgnore) {
        m_dwClickIgnore = 0;
        return;
      }
      TakeChoice(state);
      return;
    case 2:
      TakeMaskArea(state, x, y);
      return;
    case 3:
      TakePlace(state, x, y);
      return;
    default:
      return;
  }
}

void CGameMain::TakeChoice(GameState& state) {
  // Enter can select choice 0 whatever it holds; a line that cannot be picked is not taken.
  if (!m_Select.CanPick(state, m_nSelected)) return;
  const ChoiceRecord& choice = state.choices[m_nSelected];
  const std::string script = Field(choice.script, sizeof(choice.script));
  const std::string label = Field(choice.label, sizeof(choice.label));
  const u32 push = choice.rFlag;
  state.selectionMode = 0;
  m_nSelected = -1;
  state.windowLayers[kChoiceBarLayer].shown = 0;
  if (ValidWindow(state)) {
    ClearWindowText(state.windows[state.currentWindow]);
    DrawCurrentPage(state, 1);
  }
  JumpR(state, script.c_str(), label.c_str(), push);
  RestoreModesAfterChoice();
  m_Seams.choiceSaves.CommitChoiceSave();
}

void CGameMain::TakeMaskArea(GameState& state, i32 x, i32 y) {
  m_nSelected = m_Select.HitTestMask(x, y);
  if (m_nSelected < 0 || m_nSelected >= kMaskAreaCount) return;
  const ChoiceRecord& area = state.maskAreas[m_nSelected];
  const std::string label = Field(area.label, sizeof(area.label));
  m_nSelected = -1;
  state.selectionMode = 0;
  m_Data.JumpToLabel(state, label);
  RestoreModesAfterChoice();
}

void CGameMain::TakePlace(GameState& state, i32 x, i32 y) {
  const i32 k = PlacePanelAt(state, x, y);
  if (k < 0) return;
  const PlaceRecord& place = state.places[k];
  const std::string script = Field(place.script, sizeof(place.script));
  const std::string label = Field(place.label, sizeof(place.label));
  JumpR(state, script.c_str(), label.c_str(), place.rFlag);
  state.selectionMode = 0;
  // The panels stay in the background's picture, drawn whole again before the characters come
  // back.
  ShowPlacePanels(m_Slots.GetSurface(state.preparedSet.layers[0].slot), state, 1);
  if (ValidWindow(state)) state.windowLayers[state.currentWindow].shown = state.savedFrameShown;
  for (i32 i = 0; i < kPlaceRecords; ++i) {
    state.preparedSet.layers[1 + i].priority = state.savedPriorities[i];
  }
  for (i32 i = 0; i < kPlaceRecords; ++i) ClearImageSlot(state.preparedSet.layers[1 + i]);
}

void CGameMain::RestoreModesAfterChoice() {
  SystemData& sys = GetSystem();
  if (!sys.KeepModesAfterChoice) return;
  sys.AutoMode = m_dwSavedAuto;
  m_dwSkip = m_dwSavedSkip;
  m_dwReadSkip = m_dwSavedReadSkip;
  if (!m_dwSkip && !m_dwReadSkip) return;
  m_dwSkip = 1;
  if (m_pDraw) m_pDraw->SetFrameRate(0);
}

// ---- Following the mouse and the keys -------------------------------------------------------

i32 CGameMain::NextChoice(const GameState& state, i32 from, i32 step) const {
  if (from < 0 || from >= kChoiceCount) {
    for (i32 i = 0; i < kChoiceCount; ++i) {
      if (m_Select.CanPick(state, i)) return i;
    }
    return -1;
  }
  // One turn at most: when no choice can be picked the walk ends instead of circling for ever.
  for (i32 k = 1; k <= kChoiceCount; ++k) {
    const i32 i = ((from + step * k) % kChoiceCount + kChoiceCount) % kChoiceCount;
    if (m_Select.CanPick(state, i)) return i;
  }
  return -1;
}

void CGameMain::PlaceCursorOnChoice(i32 i) {
  if (i < 0) return;
  RECT r;
  m_Select.GetChoiceRect(i, &r);
  PlaceCursor(r.left + 200, r.top + 20);
}

// A new selection draws the box again, whether the mouse or a key made it: the cursor a key
// places lands on the choice the key already selected, so the move it makes changes nothing.
void CGameMain::SelectChoice(i32 i) {
  if (i != m_nSelected) m_dwRecompose = 1;
  m_nSelected = i;
}

void CGameMain::SelectChoiceByKey(i32 i) {
  SelectChoice(i);
  PlaceCursorOnChoice(i);
}

void CGameMain::TrackChoice(GameState& state) {
  if (m_nKeyMove != 0) {
    SelectChoiceByKey(NextChoice(state, m_nSelected, m_nKeyMove));
    m_nKeyMove = 0;
    return;
  }
  const MousePos pos = g_Mouse.GetPos();
  RECT r{};
  const i32 hit = m_Select.HitTest(state, static_cast<i32>(pos.x), static_cast<i32>(pos.y), &r);
  LayerRecord& bar = state.windowLayers[kChoiceBarLayer];
  bar.shown = 1;
  if (ValidWindow(state)) {
    const LayerRecord& frame = state.windowLayers[state.currentWindow];
    SetRecordPos(bar, frame.x + r.left, frame.y + r.top);
  }
  SelectChoice(m_dwMenuOpen ? -1 : hit);
}

void CGameMain::TrackPlace(GameState& state) {
  if (m_dwMenuOpen) return;
  const MousePos pos = g_Mouse.GetPos();
  const i32 x = static_cast<i32>(pos.x), y = static_cast<i32>(pos.y);
  i32 hovered = -1;
  for (i32 k = 0; k < kPlaceRecords; ++k) {
    if (state.places[k].inUse != 1) continue;
    const bool on = OnPanel(k, x, y);
    state.preparedSet.layers[1 + k].priority = on ? 100 : -1;
    if (on) hovered = k;
  }
  if (hovered == state.hoveredPanel) return;
  state.hoveredPanel = hovered;
  ComposeScene(m_Scene, state.preparedSet);
  m_dwRecompose = 1;
}
