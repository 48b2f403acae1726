// The executor's dispatch and its layer, transition and effect commands; the weather keywords go
// to the effects seam.
#include "adv/scene/command_executor.h"

#include <cstring>

#include "adv/scene/screen_copy.h"

// Finds a script command's name in the keyword list and calls the handler at the same index of
// this table, so both must keep one order. Commands such as ChrSetXY and Reversal only change the
// prepared set; UpDate then composes that set and shows it through a transition, while Effect
// composes it apart and draws it straight to the back buffer. Move writes its end position into
// the shown set as well. When a transition or effect starts, WaitFor sets the wait link that was
// handed to it.
const CommandExecutor::Handler CommandExecutor::kHandlers[kKwCount] = {
#define ZEL_EXEC_HANDLER(name, op, result, owner, handler) &CommandExecutor::handler,
    ZEL_EXEC_KEYWORDS(ZEL_EXEC_HANDLER)
#undef ZEL_EXEC_HANDLER
};

int CommandExecutor::Run() {
  char word[kExecFieldSize] = {};
  g.m_Data.GetCommandName(word);
  for (int i = 0; i < kExecArgs; ++i) g.m_Data.GetCommandArg(args[i], i);
  for (int k = 0; k < kKwCount; ++k) {
    if (sjis::EqualNoCase(word, kExecKeywords[k].name)) {
      // Keyword values run one ahead of the table index: index 0 becomes 1. Handlers shared by
      // several keywords, such as Move, read this to tell them apart, so it is set before the
      // call.
      m_nKeyword = static_cast<ExecKeyword>(k + 1);
      return (this->*kHandlers[k])();
    }
  }
  return 1;
}

int CommandExecutor::BgSet() {
  g.SetImageSlotFromFile(Prepared().layers[0], args[0], g.m_pPict);
  g.SetSeenFlag(args[0]);
  return 1;
}

// Must run after the layer's picture is loaded, because the fade changes the pixels in the slot.
// ChrSet calls it so that a tint set earlier also colours the new picture.
void CommandExecutor::Tint(LayerRecord& layer) {
  if (layer.tintLevel == 0) return;
  if (CDirectDrawSurface* image = g.m_Slots.GetSurface(layer.slot)) {
    image->FadeToColor(layer.tintLevel, layer.tint[0], layer.tint[1], layer.tint[2]);
  }
}

int CommandExecutor::ChrSet() {
  // The character number is checked before anything is written.
  LayerRecord* layer = Chr(Prepared(), Value(0));
  if (!layer) return 1;
  g.SetImageSlotFromFile(*layer, args[1], g.m_pPict2);
  Tint(*layer);
  g.SetSeenFlag(args[1]);
  return 1;
}

int CommandExecutor::Move() {
  const bool bg = m_nKeyword == kKwBgMove;
  const i32 index = bg ? 0 : LayerIndex(Value(0));
  if (index < 0) return 1;
  i32 t = Value(1);
  const u32 mode = Sys().EffectMode;
  // Effect mode 2 plays moves in half the time: 1000 becomes 500.
  if (mode == 2 && t > 0) t /= 2;
  const i32 x0 = Value(2), y0 = Value(3), x1 = Value(4), y1 = Value(5);
  auto easing = [this](int i) { return Is(i, "+") ? 1 : Is(i, "-") ? -1 : 0; };
  // Both sets take the end position at once; the start position goes only to StartMove.
  CGameMain::SetRecordPos(s.preparedSet.layers[index], x1, y1);
  CGameMain::SetRecordPos(s.shownSet.layers[index], x1, y1);
  if (!g.m_dwSkip && (mode == 1 || mode == 2)) {
    g.StartMove(index, t, x0, y0, x1, y1, easing(6), easing(7));
  }
  g.ApplyPreparedSet(s);
  // No move was started here, so both scenes are composed again with the layer already at its end
  // position.
  if (g.m_dwSkip || mode == 0) {
    g.m_dwRecompose = 1;
    g.ComposeScene(g.m_Scene, s.shownSet);
    g.ComposeScene(g.m_PrevScene, s.preparedSet);
  }
  return 1;
}

int CommandExecutor::BgSetColor() {
  g.SetImageSlotFromColor(Prepared().layers[0], 800, 600, static_cast<u8>(Value(0)),
                          static_cast<u8>(Value(1)), static_cast<u8>(Value(2)), 255);
  return 1;
}

int CommandExecutor::BgSetXY() {
  Prepared().scrollX = Value(0);
  Prepared().scrollY = Value(1);
  return 1;
}

int CommandExecutor::ChrSetXY() {
  LayerRecord* layer = Chr(Prepared(), Value(0));
  if (!layer) return 1;
  CGameMain::SetRecordPos(*layer, Value(1), Value(2));
  // Leaving out the fourth argument resets the rate to 100 rather than keeping the layer's
  // previous one.
  layer->rate = args[3][0] ? Value(3) : 100;
  return 1;
}

int CommandExecutor::BgSetRate() {
  Prepared().layers[0].rate = Is(0, "Def") ? 100 : Value(0);
  return 1;
}

int CommandExecutor::SetARGB() {
  const i32 index = LayerIndex(Value(0));
  if (index < 0) return 1;
  LayerSet& set = Prepared();
  LayerRecord& layer = set.layers[index];
  set.lastTinted = index;
  layer.tintLevel = static_cast<u8>(Value(1));
  layer.tint[0] = static_cast<u8>(Value(2));
  layer.tint[1] = static_cast<u8>(Value(3));
  layer.tint[2] = static_cast<u8>(Value(4));
  layer.tintOn = layer.tintLevel != 0;
  // The picture is loaded afresh before the fade, so a second tint replaces the first instead of
  // adding to it, and level 0 brings back the plain picture.
  g.SetImageSlotFromFile(layer, layer.picture, g.m_pPict);
  CDirectDrawSurface* image = g.m_Slots.GetSurface(layer.slot);
  if (layer.tintLevel > 0 && image && image->GetDDSurface()) {
    image->FadeToColor(layer.tintLevel, layer.tint[0], layer.tint[1], layer.tint[2]);
  }
  return 1;
}

int CommandExecutor::ChrSetPry() {
  LayerSet& set = Prepared();
  // Characters that are not listed stay at -1. With arguments 2, 0, -1, -1, -1, layer 3 gets
  // priority 1 and layer 1 gets 2; a character listed twice keeps the later place.
  for (i32 i = 1; i <= 5; ++i) set.layers[i].priority = -1;
  for (i32 i = 1; i <= 5; ++i) {
    if (LayerRecord* layer = Chr(set, Value(i - 1))) layer->priority = i;
  }
  return 1;
}

int CommandExecutor::ChrDel() {
  if (Is(0, "ALL")) {
    for (i32 i = 1; i <= 5; ++i) g.ClearImageSlot(Prepared().layers[i]);
  } else if (LayerRecord* layer = Chr(Prepared(), Value(0))) {
    g.ClearImageSlot(*layer);
  }
  return 1;
}

// UpDate: the prepared set composed and applied, then shown through the transition the name
// starts. Whenever none starts (no name, no effects, skipping, an unknown name, a transition
// that refuses or is not built), the new scene shows at the next frame and the running flag is
// lowered again, so nothing waits for a transition that never ends.
int CommandExecutor::UpDate() {
  if (g.m_dwRunThrough) return 1;
  ISceneEffects& effects = g.m_Seams.effects;
  effects.SetTransitionBusy(1);
  // The old scene must be saved before the next line composes over it, since the transition is
  // given both.
  CopyScreen(&g.m_PrevScene, &g.m_Scene);
  g.ComposeScene(g.m_Scene, s.preparedSet);
  g.ApplyPreparedSet(s);
  const bool scroll = Is(0, "Scroll");
  if (scroll) CopyScreen(&g.m_ScreenImage, &g.m_Scene);
  const bool none = args[0][0] == 0 || Is(0, "Normal") || Sys().EffectMode == 0 || g.m_dwSkip;
  if (none) {
    // With no transition to scroll the picture, the shown set takes the offsets in arguments 3 and
    // 4 directly.
    if (scroll || Is(0, "Scroll2")) {
      s.shownSet.scrollX = Value(3);
      s.shownSet.scrollY = Value(4);
    }
    CopyScreen(&g.m_ScreenImage, &g.m_PrevScene);
    effects.SetTransitionBusy(0);
    return 1;
  }
  const bool scroll2 = Is(0, "Scroll2");
  EffectCall call = Call();
  call.sequenceScene = &g;
  if (scroll || scroll2) {
    call.character = g.PrepareScroll(s, args, scroll2);
    call.screenImage = &g.m_ScreenImage;
    call.scrollCanvas = &g.m_ScrollCanvas;
  }
  const int started = effects.StartUpdateTransition(call);
  if (scroll) g.ShowScrollStart(Value(1), Value(2));
  // Only 1 counts as started, and the busy flag then stays raised on return.
  if (started == 1) {
    g.WaitFor(nullptr, 1);
    return 1;
  }
  effects.SetTransitionBusy(0);
  // The result is 0 only for InstantChange with a negative start code; other refusals still return
  // 1.
  return started < 0 && Is(0, "InstantChange") ? 0 : 1;
}

// Effect: the prepared scene shown at once, then played on by the effect the name starts.
int CommandExecutor::Effect() {
  // Composed into its own image, so m_Scene and m_PrevScene stay as they were.
  g.ComposeScene(g.m_EffectSource, s.preparedSet);
  CopyScreen(g.m_pBack, &g.m_EffectSource);
  if (g.m_dwSkip || Sys().EffectMode == 0) return 1;
  if (g.m_Seams.effects.StartEffect(Call()) == 1) g.WaitFor(nullptr, 1);
  return 1;
}

// Any first argument but ON turns the overlay off and clears its name.
int CommandExecutor::VostiEffect() {
  LayerSet& set = Prepared();
  if (Is(0, "ON")) {
    set.overlayOn = 1;
    sjis::CopyField(set.overlay, sizeof(set.overlay), args[1]);
  } else {
    std::memset(set.overlay, 0, sizeof(set.overlay));
    set.overlayOn = 0;
  }
  return 1;
}

int CommandExecutor::Reversal() {
  Prepared().invert = Is(0, "ON") ? 1 : 0;
  return 1;
}

// A fresh executor for each command, so no argument or keyword carries over from the last one.
int CGameMain::ExecCommand(GameState& state) { return CommandExecutor(*this, state).Run(); }

// Pass null when the waited-for object already holds m_WaitLink, as the transitions do through
// EffectCall. A negative kind keeps the current wait kind.
void CGameMain::WaitFor(CWaitLink* objectLink, i32 kind) {
  if (objectLink) objectLink->SetTarget(&m_WaitLink);
  m_WaitLink.SetWaiting(1);
  if (kind >= 0) m_nWaitKind = kind;
}
