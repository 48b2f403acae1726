// The in-game screen's side of the pans: the canvas of the whole background the pan moves over,
// the character that stays in place, and the first view shown at once.
#include "adv/scene/game_main.h"
#include "adv/scene/scene_math.h"
#include "platform/sjis.h"

CDirectDrawSurface* CGameMain::PrepareScroll(GameState& state, const ExecArgs& args,
                                             bool withCharacter) {
  auto value = [&](int i) { return m_Data.EvalValue(sjis::FieldText(args[i], kExecFieldSize)); };
  LayerSet& shown = state.shownSet;
  const CDirectDrawSurface* background = m_Slots.GetSurface(shown.layers[0].slot);
  const bool sized = background && background->GetWidth() > 0;
  // Cleared in place when the size is that of the last pan: a new canvas of the screen's size is
  // 2 MB to map and fault in again.
  m_ScrollCanvas.Recreate(sized ? background->GetWidth() : 800,
                          sized ? background->GetHeight() : 600, plat::DDSCAPS_SYSTEMMEMORY);
  // The canvas is the background before the character is set, so the pan does not carry it.
  shown.scrollX = shown.scrollY = 0;
  ComposeScene(m_ScrollCanvas, shown);
  const i32 x1 = value(3), y1 = value(4);
  CDirectDrawSurface* character = nullptr;
  const i32 n = value(6);
  if (withCharacter && n >= 0 && n <= 4) {
    for (LayerSet* set : {&state.preparedSet, &shown}) {
      LayerRecord& layer = set->layers[n + 1];
      SetImageSlotFromFile(layer, args[9], m_pPict);
      SetRecordPos(layer, ClampI32(i64{x1} + value(7)), ClampI32(i64{y1} + value(8)));
    }
    character = m_Slots.GetSurface(shown.layers[n + 1].slot);
  }
  shown.scrollX = x1;
  shown.scrollY = y1;
  ComposeScene(m_Scene, shown);
  return character;
}

void CGameMain::ShowScrollStart(i32 x0, i32 y0) {
  m_ScreenImage.Blt(0, 0, 800, 600, &m_ScrollCanvas, x0, y0, 0);
  if (m_pBack) m_pBack->Blt(0, 0, 800, 600, &m_ScrollCanvas, x0, y0, 0);
  m_WinDraw.EventProc();
}
