/*
 * Loads the input as name.csv into one SystemData kept between inputs, so a load can meet earlier
 * contents.
 */
#include "adv/script/name_table.h"
#include "tests/fuzz/fuzz_script_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  auto archive = fuzz::ScriptArchiveWith("name.csv", data, size);
  static SystemData* systemData = new SystemData();
  CNameTable(archive.get()).Load(*systemData);
  return 0;
}
