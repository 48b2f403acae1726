// A registry value's file as the game reads its install values at start-up and the setup program
// reads them back: the size alone, a path into a buffer of 260 bytes, a word of 4 bytes.
#include <cstring>
#include <filesystem>

#include "platform/registry.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  [[maybe_unused]] static const bool ready = [] {
    const std::filesystem::path folder = fuzz::TempFolder() / "registry";
    std::filesystem::create_directories(folder / "HKEY_CURRENT_USER" / "Software");
    plat::SetRegistryFolder(folder.string());
    return true;
  }();
  fuzz::WriteTempFile(data, size, "registry/HKEY_CURRENT_USER/Software/INSTALL_PATH");
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  u32 type = 0, length = 0;
  RegQueryValueExA(key, "INSTALL_PATH", nullptr, &type, nullptr, &length);
  char path[260];
  u32 pathSize = sizeof(path);
  if (RegQueryValueExA(key, "INSTALL_PATH", nullptr, nullptr, reinterpret_cast<u8*>(path),
                       &pathSize) == ERROR_SUCCESS &&
      (pathSize > sizeof(path) || pathSize != length)) {
    __builtin_trap();  // a value is delivered whole into a buffer that holds it, or not at all
  }
  u32 word = 0, wordSize = sizeof(word);
  RegQueryValueExA(key, "INSTALL_PATH", nullptr, nullptr, reinterpret_cast<u8*>(&word), &wordSize);
  RegCloseKey(key);
  return 0;
}
