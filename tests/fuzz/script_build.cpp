/*
 * Builds a script index over the raw input bytes, then reads back every entry and counts key waits
 * up to the entry count.
 */
#include <cstdint>
#include <string_view>

#include "adv/script/script_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CScriptIndex index;
  index.Build(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view text;
  i32 line = 0;
  for (int i = 0; i < index.GetCount(); ++i) index.GetEntry(i, &text, &line);
  index.CountKeyWaitsToLine(index.GetCount());
  return 0;
}
