// sys\setting.ini as the game reads it at start-up: the whole file from disk into key=value
// pairs, then the movie-skip key.
#include "engine/ini_file.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteTempFile(data, size, "setting.ini");
  CIniFile ini;
  if (ini.Load(path, nullptr) != (size <= kMaxIniFileSize ? 1u : 0u)) __builtin_trap();
  [[maybe_unused]] const bool skip = ini.GetValue("ムービーの読み飛ばし").starts_with("ON");
  return 0;
}
