// Ogg Vorbis from memory: open, read through the end with and without looping, seek back.
#include <cstdint>
#include <vector>

#include "engine/sound/ogg_vorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  COggVorbis ogg;
  if (ogg.OpenMemory(data, static_cast<u32>(size)) != 0) return 0;
  std::vector<u8> part(3000);
  for (int i = 0; i < 64; ++i) {
    if (ogg.Read(part.data(), static_cast<u32>(part.size()), i >= 32) == 99 && i < 32) i = 31;
  }
  ogg.ClearStaging();
  ogg.SeekMs(0);
  ogg.Read(part.data(), 7, 0);
  return 0;
}
