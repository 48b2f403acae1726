#pragma once
// Fuzz targets of the script archive's readers: the input becomes one entry of a script archive.
#include <memory>
#include <string>

#include "adv/script/archive_key.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "tests/fuzz/fuzz_file.h"
#include "tools/lib/arc_writer.h"

namespace fuzz {

inline std::unique_ptr<CArcFile> ScriptArchiveWith(const char* name, const std::uint8_t* data,
                                                   std::size_t size) {
  std::vector<u8> arc =
      tools::BuildArc({{name, std::vector<u8>(data, data + size)}}, kGameArchiveKey, true);
  std::string path = WriteTempFile(arc.data(), arc.size(), "Script.arc");
  auto archive = std::make_unique<CArcFile>();
  archive->SetKey(kGameArchiveKey);
  archive->Open(path.c_str());
  return archive;
}

// Loads the input as the named table into a fresh game data object.
template <class Load>
int FuzzTable(const char* name, const std::uint8_t* data, std::size_t size, Load load) {
  QuietDialogs();
  auto archive = ScriptArchiveWith(name, data, size);
  static CGameData* gameData = new CGameData();
  gameData->SetScriptArchive(archive.get());
  load(*gameData, name);
  gameData->SetScriptArchive(nullptr);
  return 0;
}

}  // namespace fuzz
