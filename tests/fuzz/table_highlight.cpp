/*
 * Loads the input as highlight.csv, then looks up one picture name in what was read.
 */
#include "tests/fuzz/fuzz_script_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzTable("highlight.csv", data, size, [](CGameData& g, const char* name) {
    g.LoadHighlightCsv(name);
    char out[32];
    g.FindHighlight("a.bmp", out);
  });
}
