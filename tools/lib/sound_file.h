#pragma once
// Sound files as the snd tool reads them: decoded by the game's own decoders, with the reason of
// a failure spelt out, described, and written out as 16-bit PCM WAVE.
#include <span>
#include <string>

#include "engine/sound/static_sound.h"
#include "tools/lib/output_file.h"

namespace tools {

// Decodes a file image the way a static buffer loads it; false with *reason set.
bool DecodeSoundFile(std::span<const u8> image, StaticSound* sound, std::string* reason);
// Kind, rate, channels, bits and length, a line each.
std::string DescribeSound(const StaticSound& sound);
// The sound as a 16-bit PCM WAVE at its own rate and channel count (8-bit PCM widened as
// (x - 128) << 8), written piece by piece; false with out's error set.
bool WriteWavePcm16(const StaticSound& sound, OutputFile& out);

}  // namespace tools
