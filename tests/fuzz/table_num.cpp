/*
 * Loads the input as num.csv, then evaluates the name v against it.
 */
#include "tests/fuzz/fuzz_script_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzTable("num.csv", data, size, [](CGameData& g, const char* name) {
    g.LoadVariableCsv(name);
    g.EvalValue("v");
  });
}
