#pragma once
// The executor's window, sound and screen commands: the keywords the list gives to Commands
// (window frames and places, page waits, choice and place set-up, sound volumes and fades, the
// movie, the date card, the mini-game screen, the return to the title).
#include "adv/script/exec_keywords.h"
#include "adv/script/game_state.h"

class ISceneCommands {
 public:
  virtual ~ISceneCommands() = default;
  // The keyword's work on the play state; answers the executor's result.
  virtual int Exec(ExecKeyword keyword, const ExecArgs& args, GameState& state) = 0;
};
