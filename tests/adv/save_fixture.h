#pragma once
// Game data over a script archive with its base folder in a fresh temporary folder, for the
// tests of the settings, read-flag and save files.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/adv/adv_fixture.h"

namespace advtest {

inline std::filesystem::path FreshFolder() {
  static TempFolder root;
  static int counter = 0;
  auto dir = root.Path() / ("base_" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::vector<u8> ReadBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<u8>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct SaveFixture : GameDataFixture {
  explicit SaveFixture(const std::vector<File>& files) : GameDataFixture(files) {
    data->SetBasePath(base.string());
  }
  CSaveData& Save() { return data->GetSaveData(); }
  std::filesystem::path Path(const char* name) const { return base / name; }

  std::filesystem::path base = FreshFolder();
};

}  // namespace advtest
