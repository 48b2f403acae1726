// save\File<N>.sav as the load screen and the load read it: the header alone, then the whole
// file into a play state and the variables, its positions checked against the script it names.
//
// A whole file is larger than the blocks the sanitizer reuses, so as the input it would be mapped
// afresh for every copy the fuzzer makes. The input is instead a list of edits to a save file
// kept here in its plain form (the body unscrambled, so that the fuzzer's comparison hints match
// the bytes it edits): each is a 3-byte little-endian offset, a length n and n bytes written
// there. An edit that starts past the end starts at the end, so the file grows; a length of 0
// cuts the file at the offset. Any file of any length can still be made. The body is then
// scrambled as the game writes it.
#include "adv/save/save_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "adv/save/scramble.h"
#include "adv/script/game_data.h"
#include "tests/fuzz/fuzz_save_folder.h"
#include "tests/fuzz/fuzz_script_archive.h"

namespace {

// The script the saves name, so that their positions and return points are checked against it.
constexpr char kScript[] = "<KW>\r\nはじめ<KW>\r\n[L]\r\n<JumpR main.txt L>\r\n#\r\n";

// A cleared header, state and values, as the game writes them at the script's second entry,
// with the body unscrambled.
std::vector<u8> PlainSaveFile() {
  const auto state = std::make_unique<GameState>();
  ClearRecord(*state);
  std::strcpy(state->scriptName, "main.txt");
  state->position = 1;
  std::vector<u8> file = BuildSaveFile(SaveHeader{}, *state, SavedValues{});
  ScrambleBytes(kScrambleDecode, kSaveKey, std::span(file).subspan(kSaveHeaderSize));
  return file;
}

void ApplyEdits(const std::uint8_t* data, std::size_t size, std::vector<u8>& file) {
  for (std::size_t at = 0; at + 4 <= size;) {
    const std::size_t offset =
        std::min<std::size_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16, file.size());
    const std::size_t length = std::min<std::size_t>(data[at + 3], size - (at + 4));
    at += 4;
    if (data[at - 1] == 0) {
      file.resize(offset);
      continue;
    }
    file.resize(std::max(file.size(), offset + length));
    std::memcpy(file.data() + offset, data + at, length);
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  static CGameData* gameData = [] {
    auto* g = new CGameData();
    g->GetVariables().Define(0, "a", 0, -10, 10);
    g->GetVariables().Define(1, "G_b", 0, 0, 1);
    g->GetVariables().SetCount(2);
    g->SetScriptArchive(fuzz::ScriptArchiveWith("main.txt",
                                                reinterpret_cast<const std::uint8_t*>(kScript),
                                                sizeof(kScript) - 1)
                            .release());
    return g;
  }();
  static const std::vector<u8> plain = PlainSaveFile();
  static std::vector<u8> file;  // kept: its block is reused from one input to the next
  file.assign(plain.begin(), plain.end());
  ApplyEdits(data, size, file);
  if (file.size() > kSaveHeaderSize) {
    ScrambleBytes(kScrambleEncode, kSaveKey, std::span(file).subspan(kSaveHeaderSize));
  }
  const std::string base = fuzz::BaseFolderWith("save", "File1.sav", file.data(), file.size());
  CSaveData& save = gameData->GetSaveData();
  const std::string path = base + "save/File1.sav";
  SaveHeader header;
  save.ReadSaveHeader(path.c_str(), header);
  save.ReadSaveFile(path.c_str(), *save.GetState(), *save.GetHeader());
  return 0;
}
