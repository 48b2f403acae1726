// The scene rebuild from a play state read from a save file. An input as long as the record is
// the whole record; a shorter one overwrites the start of the layer sets of a started game (the
// part the rebuild indexes with), so small inputs reach it too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "adv/scene/game_main.h"
#include "engine/arc_file.h"
#include "engine/scoped_surface_format.h"
#include "platform/surface.h"
#include "tests/scenario/seam_fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScopedSurfaceFormat surfaces(plat::kFormat8888);
  static CArcFile none;  // never opened: no picture is found
  static CGameData gameData;
  static scenario::FakeSeams seams;
  static std::unique_ptr<CGameMain> screen = [] {
    GameMainContext c;
    c.data = &gameData;
    c.pict = &none;
    c.pict2 = &none;
    return std::make_unique<CGameMain>(c, seams.Seams());
  }();
  GameState& state = *gameData.GetSaveData().GetState();
  if (size >= kGameStateSize) {
    DeserializeState({data, size}, state);
  } else {
    gameData.InitState(state);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&state);
    const std::size_t at = offsetof(GameState, shownSet);
    std::memcpy(bytes + at, data, std::min(size, kGameStateSize - at));
  }
  screen->RestoreScene(state);
  screen->ComposeScene(*screen->GetSceneImage(), state.shownSet);
  return 0;
}
