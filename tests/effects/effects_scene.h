#pragma once
// The sample disc's in-game screen with the real effects seam over the script's transition,
// effect and weather objects, and frames of the game's loop through the task list.
#include <memory>
#include <string>

#include "effects/script_effects.h"
#include "engine/math_tables.h"
#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "tests/scenario/game_main_fixture.h"
#include "tests/shared/task_frame.h"

namespace effectstest {

struct EffectsScene : scenario::GameMainFixture {
  EffectsScene() {
    // The fixture's own screen goes first: as it goes it lets go of the save data's scene.
    screen.reset();
    // The application builds the maths tables for its screen at start-up.
    if (g_MathTables.Width() != 800 || g_MathTables.Height() != 600) g_MathTables.Build(800, 600);
    transitionEnv = TransitionEnv{&tasks, &chain, pict.get(), 800, 600, &busy};
    effectObjects = std::make_unique<CScriptEffects>(transitionEnv, &back);
    effectObjects->GetInstantChange().LoadDefinitions(script.get());
    GameMainContext c;
    c.data = data.get();
    c.pict = pict.get();
    c.pict2 = pict2.get();
    c.tasks = &tasks;
    c.chain = &chain;
    c.back = &back;
    screen = std::make_unique<CGameMain>(c, Seams(effectObjects->Seam()));
  }
  // The screen stops the weather through the seam as it goes.
  ~EffectsScene() { screen.reset(); }

  int Exec(const std::string& line) {
    data->ParseLine(State(), line.data(), static_cast<int>(line.size()));
    return screen->ExecCommand(State());
  }
  // One frame of the game's loop through the task list, then 33 ms.
  void Frame() {
    RunTaskFrame(tasks);
    clock.Advance(33);
  }

  CMessageChain chain;
  TransitionBusyFlag busy;
  TransitionEnv transitionEnv;
  std::unique_ptr<CScriptEffects> effectObjects;
};

}  // namespace effectstest
