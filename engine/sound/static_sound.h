#pragma once
// A whole sound image decoded to PCM the way a static sound buffer loads it: a RIFF WAVE (PCM
// copied, any other format through the converter), else a raw MP3, else Ogg Vorbis.
#include <vector>

#include "platform/audio.h"
#include "platform/types.h"

enum class SoundSource { kPcmWave, kConvertedWave, kMp3, kOggVorbis };

struct StaticSound {
  SoundSource source = SoundSource::kPcmWave;
  WAVEFORMATEX sourceFormat{};  // as the file gives it (the first frame header's for MP3)
  WAVEFORMATEX format{};        // of the PCM
  std::vector<u8> pcm;
};

// 0, or the static buffer's creation code with its log line: 1-3 neither WAVE nor MP3 nor Ogg
// (the Ogg decoder's code), 2 no image, 4 no "fmt ", 5 no "data", 6 a format the converter does
// not take, 7 too large for a buffer, 9 the conversion failed.
u32 DecodeStaticSound(const u8* data, u32 size, StaticSound* out);
