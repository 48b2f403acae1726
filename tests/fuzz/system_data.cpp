// sys\system.dat as the game reads it at start-up, with two system variables to clamp.
#include "adv/script/game_data.h"
#include "tests/fuzz/fuzz_save_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  static CGameData* gameData = [] {
    auto* g = new CGameData();
    g->GetVariables().Define(0, "G_a", 0, -10, 10);
    g->GetVariables().Define(7, "g_b", 0, 0, 1);
    g->GetVariables().SetCount(8);
    return g;
  }();
  gameData->SetBasePath(fuzz::BaseFolderWith("sys", "system.dat", data, size));
  gameData->GetSaveData().LoadSystem();
  return 0;
}
