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
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("zel_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::string path = (dir / name).string();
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
