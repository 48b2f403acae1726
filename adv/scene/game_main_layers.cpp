// The in-game screen's layer operations, drawing orders and layer movers.
#include <cstring>

#include "adv/save/system_data.h"
#include "adv/scene/game_main.h"
#include "engine/arc_file.h"
#include "platform/sjis.h"

// Gives layer records their pictures through reference-counted image slots, sorts the drawing
// orders and moves layers frame by frame. A layer names its slot by index, -1 meaning none, and
// filling it first releases the slot it held. Changes go into the prepared set, which is sorted,
// composed and then copied over the shown set, so each set holds its own reference to a slot.
// Clearing a layer without a slot returns 0 and leaves the record untouched.
int CGameMain::ClearImageSlot(LayerRecord& layer) {
  if (layer.slot == -1) return 0;
  m_Slots.Release(layer.slot);
  std::memset(layer.picture, 0, sizeof(layer.picture));
  layer.color[0] = layer.color[1] = layer.color[2] = 255;
  layer.slot = -1;
  return 1;
}

int CGameMain::SetImageSlotFromFile(LayerRecord& layer, const char* name, CArcFile* archive) {
  // The name is copied first: the caller may pass the layer's own name field.
  char copy[32];
  sjis::CopyField(copy, sizeof(copy), name);
  // Needed besides ClearImageSlot, which returns early on a layer without a slot and would leave
  // an old name behind.
  std::memset(layer.picture, 0, sizeof(layer.picture));
  ClearImageSlot(layer);
  std::memcpy(layer.picture, copy, sizeof(copy));
  layer.slot = m_Slots.AllocImageSlot(copy, archive, m_dwRunThrough ? 1 : 0);
  layer.shown = 0;
  layer.inUse = 1;
  layer.rate = 100;
  const CDirectDrawSurface* image = m_Slots.GetSurface(layer.slot);
  // A picture that gave no surface gets mode 0, the same as one without alpha.
  layer.blitMode = image && image->HasAlpha() ? 2 : 0;
  return 1;
}

int CGameMain::SetImageSlotFromColor(LayerRecord& layer, i32 w, i32 h, u8 r, u8 g, u8 b, u8 alpha) {
  std::memset(layer.picture, 0, sizeof(layer.picture));
  // Must come before the colour is stored, since releasing a held slot resets the layer's colour
  // to 255.
  ClearImageSlot(layer);
  layer.color[0] = r, layer.color[1] = g, layer.color[2] = b;
  layer.slot = m_Slots.AllocColorSlot(w, h, r, g, b);
  layer.shown = 0;
  layer.inUse = 1;
  layer.rate = 100;
  if (CDirectDrawSurface* image = m_Slots.GetSurface(layer.slot)) {
    image->GetAlphaPlane().Free();
    image->GetAlphaPlane().Create(w, h);
    image->GetAlphaPlane().Fill(alpha);
  }
  layer.blitMode = 2;
  return 1;
}

namespace {

// Bubble sort from the back: neighbours swap when the earlier one has the lower priority, so
// higher priorities come first and equal ones keep their index order.
template <std::size_t N>
void SortByPriority(i32 (&order)[N], const LayerRecord* layers) {
  for (std::size_t i = 0; i < N; ++i) order[i] = static_cast<i32>(i);
  // Priorities {1, 3, 3} give the order {1, 2, 0}. ComposeScene draws from the front of the order,
  // so a higher priority ends up underneath.
  for (std::size_t pass = 0; pass + 1 < N; ++pass) {
    for (std::size_t j = N - 1; j > pass; --j) {
      if (layers[order[j - 1]].priority < layers[order[j]].priority) {
        std::swap(order[j - 1], order[j]);
      }
    }
  }
}

}  // namespace

void CGameMain::SortChrPriority(LayerSet& set) { SortByPriority(set.order, set.layers); }

void CGameMain::SortWindowPriority(GameState& state) {
  SortByPriority(state.windowOrder, state.windowLayers);
}

int CGameMain::SetSeenFlag(const char* picture) {
  if (!m_pPict) return 0;
  char key[32];
  sjis::CopyField(key, sizeof(key), picture);
  LowerName(key);
  const auto it = m_pPict->Entries().find(key);
  if (it == m_pPict->Entries().end()) return 0;
  SystemData& sys = GetSystem();
  const u32 ordinal = it->second.ordinal;
  // A picture whose ordinal lies past the flag array is not recorded.
  if (ordinal >= std::size(sys.SeenFlags)) return 0;
  sys.SeenFlags[ordinal] = 1;
  return 1;
}

void CGameMain::SetSequenceBackground(const char* picture) {
  GameState& state = GetState();
  SetImageSlotFromFile(state.preparedSet.layers[0], picture, m_pPict);
  SortChrPriority(state.preparedSet);
  ComposeScene(m_Scene, state.preparedSet);
  // The old picture must be composed before ApplyPreparedSet overwrites the shown set.
  ComposeScene(m_PrevScene, state.shownSet);
  ApplyPreparedSet(state);
}

void CGameMain::ApplyPreparedSet(GameState& state) {
  for (i32 i = 0; i < 6; ++i) {
    const i32 next = state.preparedSet.layers[i].slot;
    const i32 old = state.shownSet.layers[i].slot;
    // Adding before releasing keeps a slot that both sets name from dropping to zero: a count of 2
    // goes to 3 and back to 2.
    if (next != -1) m_Slots.AddRef(next);
    if (old != -1) m_Slots.Release(old);
  }
  std::memcpy(&state.shownSet, &state.preparedSet, sizeof(LayerSet));
}

int CGameMain::StartMove(i32 index, i32 duration, i32 x0, i32 y0, i32 x1, i32 y1, i32 easeX,
                         i32 easeY) {
  if (index < 0 || index >= static_cast<i32>(m_Movers.size())) return 0;
  StartMover(m_Movers[index], duration, x0, y0, x1, y1, easeX, easeY);
  return 1;
}

int CGameMain::StepMovers() {
  bool any = false;
  // The |= does not short-circuit, so every mover steps even after one has reported movement.
  for (LayerMover& m : m_Movers) any |= StepMover(m);
  if (any) {
    m_dwMoversRunning = 1;
    m_dwRecompose = 1;
    ComposeScene(m_Scene, GetState().shownSet);
  } else if (m_dwMoversRunning) {
    // Reached once, on the first call that finds no mover running; it also ends the script's wait.
    m_dwMoversRunning = 0;
    m_dwScriptWait = 0;
  }
  return 1;
}

// Leaves m_dwScriptWait alone, unlike the end of a move in StepMovers; RestoreScene relies on
// this, having just set it to 1.
void CGameMain::StopMovers() {
  for (LayerMover& m : m_Movers) m = LayerMover{};
  m_dwMoversRunning = 0;
}
