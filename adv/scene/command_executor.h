#pragma once
// The executor: the presentation half of a script command, one object per command. Its keywords,
// their order of testing and the owner of each one's work come from the keyword list; the
// handlers are spread over the files of their kind of work.
#include "adv/save/system_data.h"
#include "adv/scene/game_main.h"
#include "platform/sjis.h"

// The date the variable "日付" holds as month × 100 + day, and its weekday index (0-6); all 0
// for a value of 0 or less.
struct GameDate {
  u32 month = 0, day = 0, weekday = 0;
};
GameDate DateFromValue(i32 value);

class CommandExecutor {
 public:
  CommandExecutor(CGameMain& screen, GameState& state) : g(screen), s(state) {}

  int Run();

 private:
  using Handler = int (CommandExecutor::*)();
  static const Handler kHandlers[kKwCount];

  i32 Value(int i) const { return g.m_Data.EvalValue(sjis::FieldText(args[i], kExecFieldSize)); }
  bool Is(int i, const char* word) const { return sjis::EqualNoCase(args[i], word); }
  // A character number's layer in a set, or null for a number outside 0-4.
  static LayerRecord* Chr(LayerSet& set, i32 n) {
    return n >= 0 && n <= 4 ? &set.layers[n + 1] : nullptr;
  }
  // The layer n + 1 of a character number that may also stand for the background (-1), or -1
  // for a number outside -1 to 4.
  static i32 LayerIndex(i32 n) { return n >= -1 && n <= 4 ? n + 1 : -1; }
  LayerSet& Prepared() { return s.preparedSet; }
  SystemData& Sys() { return g.GetSystem(); }

  int None() { return 1; }
  int Effects() { return g.m_Seams.effects.Exec(m_nKeyword, Call(), s); }
  // What the effects seam works with for this command.
  EffectCall Call() {
    return EffectCall{args,          g.m_Data,          Sys().EffectMode,
                      &g.m_WaitLink, g.m_pBack,         &g.m_PrevScene,
                      &g.m_Scene,    &g.m_EffectSource, &g.m_WeatherMask.GetAlphaPlane(),
                      g.m_pPict,     g.m_dwRecompose};
  }
  int BgSet();
  int ChrSet();
  int Move();
  int BgSetColor();
  int BgSetXY();
  int ChrSetXY();
  int BgSetRate();
  int SetARGB();
  int ChrSetPry();
  int ChrDel();
  int UpDate();
  int Effect();
  int VostiEffect();
  int Reversal();
  // Layers (command_executor.cpp).
  void Tint(LayerRecord& layer);
  // Windows (command_executor_windows.cpp); the current window must be 0-2 for the window's
  // own commands.
  bool HasWindow() const { return s.currentWindow >= 0 && s.currentWindow < kWindowCount; }
  LayerRecord& Frame();
  LayerRecord& TextPanel();
  int SetFrame();
  int WinFrame();
  int WinClear();
  int WinPos();
  int WinCurrent();
  int WinSetPry();
  int WinImage();
  int WinType();
  int WinFrameType();
  int KW();
  // Waits, sound and other screens (command_executor_screens.cpp).
  void StartWaitTimer(int i);
  int TW();
  int Sound();
  int MoviePlay();
  int SystemIcon();
  int TitleReturn();
  int Date();
  int PlaySelect();
  // Choices (command_executor_choices.cpp).
  void KeepModesOverChoice();
  void AddChoicePage();
  int SltRun();
  int SltMaskRun();
  int SltMaskSet();
  // Place selection (game_main_place.cpp).
  int SltPlaceAdd();
  int SltPlaceDel();
  int SltPlaceRun();

  CGameMain& g;
  GameState& s;
  ExecKeyword m_nKeyword = kKwNone;
  ExecArgs args = {};
};
