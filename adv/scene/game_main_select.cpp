// The in-game screen's choice and mask selections: the choice box filled from the play state's
// records.
#include "adv/scene/game_main.h"
#include "platform/sjis.h"

void CGameMain::SetupSelect(GameState& state) {
  if (state.currentWindow >= 0 && state.currentWindow < kWindowCount) {
    ClearWindowText(state.windows[state.currentWindow]);
  }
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
