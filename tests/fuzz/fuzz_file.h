#pragma once
// Fuzz targets whose reader takes a path: the input goes to a per-process temporary file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend/headless/headless_dialogs.h"

namespace fuzz {

// One folder per process (targets run side by side under CTest), removed when the process ends.
inline const std::filesystem::path& TempFolder() {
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
  return dir.path;
}

// Writes the input to `name` below the temporary folder (whose subfolders must exist) and returns
// its path. Unbuffered: one write call, no stream buffer to allocate for every input.
inline std::string WriteTempFile(const std::uint8_t* data, std::size_t size, const char* name) {
  std::string path = (TempFolder() / name).string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

// Message boxes of the readers are recorded quietly, not printed.
inline void QuietDialogs() {
  static plat::HeadlessDialogs dialogs;
  plat::SetDialogService(&dialogs);
  dialogs.ClearRecords();
}

}  // namespace fuzz
