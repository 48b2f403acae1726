// sys\kidoku.dat against a small script archive: loading (or rebuilding) it, then finding,
// reading and setting flags at the edges of its table.
#include "adv/script/archive_key.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "tests/fuzz/fuzz_save_folder.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/table_writer.h"

namespace {

CArcFile* ScriptArchive() {
  static CArcFile* archive = [] {
    const std::string text = "<KW>\r\n<KW>\r\n";
    const std::vector<u8> arc = tools::BuildArc({{"a.txt", tools::Bytes(text)},
                                                 {"b.txt", tools::Bytes("<KW>")},
                                                 {"num.csv", tools::Bytes("x")}},
                                                kGameArchiveKey, true);
    const std::string path = fuzz::WriteTempFile(arc.data(), arc.size(), "Script.arc");
    auto* a = new CArcFile();
    a->SetKey(kGameArchiveKey);
    a->Open(path.c_str());
    return a;
  }();
  return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  // Made once: every load replaces the whole flag table, from the file or built again.
  static CGameData* gameData = [] {
    auto* g = new CGameData();
    g->SetScriptArchive(ScriptArchive());
    return g;
  }();
  gameData->SetBasePath(fuzz::BaseFolderWith("sys", "kidoku.dat", data, size));
  CSaveData& save = gameData->GetSaveData();
  save.LoadReadFlags();
  for (const char* name : {"a.txt", "b.txt", "num.csv", "zz.txt"}) {
    const int script = save.FindScript(name);
    for (int point : {-1, 0, 1, 2, 3, 100000, 200000}) {
      int flag = 0;
      if (save.GetReadFlag(script, point, &flag)) save.SetReadFlag(script, point, flag + 1);
    }
  }
  return 0;
}
