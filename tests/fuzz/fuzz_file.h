#pragma once
// Fuzz targets whose reader takes a path: the input goes to a per-process temporary file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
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
// its path. Written over in place and then cut to its size, not emptied first: the file keeps its
// pages from one input to the next instead of freeing them and faulting fresh ones in.
inline std::string WriteTempFile(const std::uint8_t* data, std::size_t size, const char* name) {
  std::string path = (TempFolder() / name).string();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return path;
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  [[maybe_unused]] const int cut = ftruncate(fd, static_cast<off_t>(size));
  close(fd);
  return path;
}

// Message boxes of the readers are recorded quietly, not printed.
inline void QuietDialogs() {
  static plat::HeadlessDialogs dialogs;
  plat::SetDialogService(&dialogs);
  dialogs.ClearRecords();
}

}  // namespace fuzz
