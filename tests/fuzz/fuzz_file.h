#pragma once
// Fuzz targets whose reader takes a path: the input goes to a per-process temporary file.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend/headless/headless_dialogs.h"

namespace fuzz {

inline std::string WriteTempFile(const std::uint8_t* data, std::size_t size, const char* name) {
  // One folder per process: targets run side by side under CTest.
  // Removed again when the process ends.
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zel_fuzz_" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder dir;
  std::string path = (dir.path / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// Message boxes of the readers are recorded quietly, not printed.
inline void QuietDialogs() {
  static plat::HeadlessDialogs dialogs;
  plat::SetDialogService(&dialogs);
  dialogs.ClearRecords();
}

}  // namespace fuzz
