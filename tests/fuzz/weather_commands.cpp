// The script's weather commands on the real rain, snow and leaves, with any arguments: each line
// "Keyword a,b,c" of the input is one command, followed by a frame; then the weather restarts from
// the records the commands kept, as after a load, and draws one more frame.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "adv/script/game_data.h"
#include "effects/script_effects.h"
#include "engine/arc_file.h"
#include "engine/direct_draw_surface.h"
#include "engine/math_tables.h"
#include "engine/message_chain.h"
#include "engine/pixel/plane8.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "tests/shared/task_frame.h"

namespace {

struct Stage {
  Stage() {
    g_MathTables.Build(4, 4);
    back.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    mask.Create(800, 600);
    for (int y = 300; y < 600; ++y) std::memset(mask.GetRow(y), 255, 800);
  }
  void Frame() {
    clock.Advance(33);
    RunTaskFrame(tasks);
  }
  // The weather keyword a line names, or none.
  static ExecKeyword Keyword(std::string_view name) {
    for (int k = 0; k < kKwCount; ++k) {
      if (kExecKeywords[k].owner == ExecOwner::Effects &&
          sjis::EqualNoCase(name, kExecKeywords[k].name)) {
        return static_cast<ExecKeyword>(k + 1);
      }
    }
    return kKwNone;
  }
  void Run(std::string_view line, GameState& state) {
    const std::size_t space = line.find(' ');
    const ExecKeyword keyword = Keyword(line.substr(0, space));
    if (keyword == kKwNone) return;
    std::memset(args, 0, sizeof(args));
    std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    for (int i = 0; i < kExecArgs && !rest.empty(); ++i) {
      const std::size_t comma = rest.find(',');
      sjis::CopyField(args[i], kExecFieldSize, rest.substr(0, comma));
      rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    }
    u32 recompose = 0;
    const EffectCall call{args,  data,  1,     nullptr, &back,    &back,
                          &back, &back, &mask, &none,   recompose};
    effects.Seam().Exec(keyword, call, state);
  }

  const ScopedSurfaceFormat surfaces{plat::kFormat8888};
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  plat::HeadlessDialogs dialogs;
  CTaskManager tasks;
  CMessageChain chain;
  TransitionBusyFlag busy;
  CDirectDrawSurface back;
  CPlane8 mask;
  CGameData data;
  CArcFile none;  // never opened: no picture is found
  CScriptEffects effects{TransitionEnv{&tasks, &chain, &none, 800, 600, &busy}, &back};
  ExecArgs args = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static Stage* stage = new Stage;
  plat::SetDialogService(&stage->dialogs);
  GameState& state = *stage->data.GetSaveData().GetState();
  stage->data.InitState(state);
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  for (int lines = 0; !input.empty() && lines < 64; ++lines) {
    const std::size_t end = input.find('\n');
    stage->Run(input.substr(0, end), state);
    stage->Frame();
    input = end == std::string_view::npos ? "" : input.substr(end + 1);
  }
  stage->effects.Seam().RestartWeather(state, &stage->back, &stage->mask);
  stage->Frame();
  stage->effects.Seam().StopWeather();
  stage->Frame();
  return 0;
}
