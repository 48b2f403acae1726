#pragma once
// Fuzz targets of the save-data readers: the input becomes one file below a base folder.
#include <filesystem>
#include <string>

#include "tests/fuzz/fuzz_file.h"

namespace fuzz {

// The base folder (with its trailing separator) holding the input as folder/file.
inline std::string BaseFolderWith(const char* folder, const char* file, const std::uint8_t* data,
                                  std::size_t size) {
  const std::filesystem::path base = TempFolder();
  std::filesystem::create_directories(base / folder);
  WriteTempFile(data, size, (std::filesystem::path(folder) / file).c_str());
  return base.string() + "/";
}

}  // namespace fuzz
