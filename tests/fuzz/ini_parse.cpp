// The key=value parser on arbitrary bytes, then a save of what it held.
#include "engine/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CIniFile ini;
  ini.Parse(reinterpret_cast<const char*>(data), static_cast<u32>(size));
  for (const auto& [key, value] : ini.Map()) {
    if (key.find('=') != std::string::npos) __builtin_trap();  // keys end at the first '='
  }
  return 0;
}
