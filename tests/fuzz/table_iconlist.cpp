/*
 * Loads the input as iconlist.csv, then looks up one icon name in the table.
 */
#include "tests/fuzz/fuzz_script_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzTable("iconlist.csv", data, size, [](CGameData& g, const char* name) {
    g.LoadIconList(name);
    g.GetIconTable().Find("heart");
  });
}
