#pragma once
// A whole sound image decoded to PCM the way a static sound buffer loads it: a RIFF WAVE (PCM
// copied, any other format through the converter), else a raw MP3, else Ogg Vorbis.
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/types.h"

// Bytes that a resize leaves as they are: a whole sound is written over at once, so zeroing it
// first would only double the memory traffic.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PcmBytes = std::vector<u8, UninitialisedAllocator<u8>>;

enum class SoundSource { kPcmWave, kConvertedWave, kMp3, kOggVorbis };

struct StaticSound {
  SoundSource source = SoundSource::kPcmWave;
  WAVEFORMATEX sourceFormat{};  // as the file gives it (the first frame header's for MP3)
  WAVEFORMATEX format{};        // of the PCM
  PcmBytes pcm;
};

// 0, or the static buffer's creation code with its log line: 1-3 neither WAVE nor MP3 nor Ogg
// (the Ogg decoder's code), 2 no image, 4 no "fmt ", 5 no "data", 6 a format the converter does
// not take, 7 too large for a buffer, 9 the conversion failed.
u32 DecodeStaticSound(const u8* data, u32 size, StaticSound* out);
