#pragma once
// A script archive made in a temporary folder, opened with the game archive key, and a game data
// object reading from it.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/script/archive_key.h"
#include "adv/script/game_data.h"
#include "adv/script/name_table.h"
#include "engine/arc_file.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/table_writer.h"

namespace advtest {

struct File {
  std::string name;  // Shift-JIS
  std::string data;
};

// A folder of this process's archives, removed when the tests end.
class TempFolder {
 public:
  TempFolder()
      : m_Path(std::filesystem::temp_directory_path() /
               ("zel_adv_tests_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_Path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
};

inline std::string TempArchivePath() {
  static TempFolder folder;
  static int counter = 0;
  return (folder.Path() / ("script_" + std::to_string(counter++) + ".arc")).string();
}

// Opens a script archive holding the files.
inline std::unique_ptr<CArcFile> MakeArchive(const std::vector<File>& files) {
  std::vector<tools::ArcInput> entries;
  for (const File& f : files) entries.push_back({f.name, tools::Bytes(f.data)});
  std::string path = TempArchivePath();
  if (!tools::WriteArc(path, entries, kGameArchiveKey, true)) return nullptr;
  auto arc = std::make_unique<CArcFile>();
  arc->SetKey(kGameArchiveKey);
  if (!arc->Open(path.c_str())) return nullptr;
  return arc;
}

// Game data over an archive of the given files; message boxes are recorded.
struct GameDataFixture {
  explicit GameDataFixture(const std::vector<File>& files)
      : archive(MakeArchive(files)), data(std::make_unique<CGameData>()) {
    data->SetScriptArchive(archive.get());
  }
  GameState& State() { return *data->GetSaveData().GetState(); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& r : dialogs.Records()) texts.push_back(r.text);
    return texts;
  }

  plat::ScopedHeadlessDialogs dialogs;
  std::unique_ptr<CArcFile> archive;
  std::unique_ptr<CGameData> data;
};

}  // namespace advtest
