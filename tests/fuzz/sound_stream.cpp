// A streamed MP3 or WAVE: the frame-header walk, then refills until the end, looping once round.
#include <cstdint>
#include <vector>

#include "engine/sound/mp3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMp3 mp3;
  if (mp3.OpenMemory(data, static_cast<u32>(size)) != 0) return 0;
  std::vector<u8> part(4410);
  for (int i = 0; i < 400; ++i) {
    if (mp3.CopyPcm(part.data(), static_cast<u32>(part.size()), i >= 200) == 99) break;
  }
  mp3.Rewind();
  return 0;
}
