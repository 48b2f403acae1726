// The archive reader on arbitrary files: open with and without a key, then read every entry.
#include "engine/arc_file.h"

#include <vector>

#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  std::string path = fuzz::WriteTempFile(data, size, "fuzz.arc");
  for (const char* key : {"", "key"}) {
    CArcFile arc;
    arc.SetKey(key);
    if (!arc.Open(path.c_str())) continue;
    for (const auto& [name, entry] : arc.Entries()) {
      u32 unpacked = 0;
      if (!arc.GetFileSize(name.c_str(), &unpacked) || unpacked > (1u << 20)) continue;
      std::vector<u8> out(unpacked);
      arc.ReadFile(name.c_str(), out.data());
      arc.ReadFile(name.c_str(), out.data());  // the second read may come from the cache
    }
  }
  return 0;
}
