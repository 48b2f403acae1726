// save\File<N>.sav as the load screen and the load read it: the header alone, then the whole
// file into a play state and the variables.
#include "adv/script/game_data.h"
#include "tests/fuzz/fuzz_save_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  static CGameData* gameData = [] {
    auto* g = new CGameData();
    g->GetVariables().Define(0, "a", 0, -10, 10);
    g->GetVariables().Define(1, "G_b", 0, 0, 1);
    g->GetVariables().SetCount(2);
    return g;
  }();
  const std::string base = fuzz::BaseFolderWith("save", "File1.sav", data, size);
  CSaveData& save = gameData->GetSaveData();
  const std::string path = base + "save/File1.sav";
  SaveHeader header;
  save.ReadSaveHeader(path.c_str(), header);
  save.ReadSaveFile(path.c_str(), *save.GetState(), *save.GetHeader());
  return 0;
}
