// A sound image loaded whole, as a static buffer loads it: RIFF WAVE (PCM or through the
// converter), raw MP3, Ogg Vorbis.
#include <cstdint>

#include "engine/sound/static_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StaticSound sound;
  DecodeStaticSound(data, static_cast<u32>(size), &sound);
  return 0;
}
