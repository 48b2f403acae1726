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

// The most bytes a sound buffer holds: the device refuses larger ones, and a sound file larger
// than that is refused before it is decoded.
inline constexpr u32 kMaxSoundBytes = 0x0FFFFFFF;

enum class SoundSource { kPcmWave, kConvertedWave, kMp3, kOggVorbis };

struct StaticSound {
  SoundSource source = SoundSource::kPcmWave;
  WAVEFORMATEX sourceFormat{};  // as the file gives it (the first frame header's for MP3)
  WAVEFORMATEX format{};        // of the PCM
  PcmBytes pcm;
};

// Where a sound's PCM goes as it is decoded.
class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // The PCM bytes the buffer is made for, told before any is written (a variable-bitrate MP3 may
  // then give a little more).
  virtual void Expect(u32 bytes) = 0;
  // The next piece; false stops the decoding.
  virtual bool Write(const u8* pcm, u32 bytes) = 0;
};

// 0, or the static buffer's creation code with its log line: 1-3 neither WAVE nor MP3 nor Ogg
// (the Ogg decoder's code), 2 no image, 4 no "fmt ", 5 no "data", 6 a format the converter does
// not take, 7 too large for a buffer, 9 the conversion failed.
u32 DecodeStaticSound(const u8* data, u32 size, StaticSound* out);
// The same decoding with the PCM handed to `sink` a piece at a time, never whole in memory (out's
// pcm is left alone); 10 when the sink stopped it.
u32 DecodeStaticSoundPieces(const u8* data, u32 size, StaticSound* out, PcmSink& sink);
