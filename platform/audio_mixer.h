#pragma once
// The software side of the sound device: the buffers' rings and the mix of the playing ones.
// Every field below is guarded by the mixer's lock; the output's callback takes only that lock.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"

namespace plat {

struct AudioVoice {
  WAVEFORMATEX format{};
  u32 caps = 0;
  std::vector<u8> ring;
  u32 frames = 0;    // whole frames in the ring
  u64 position = 0;  // play position in frames, 32.32 fixed point
  u64 step = 0;      // source frames per output frame, 32.32
  bool playing = false;
  bool looping = false;
  bool lost = false;
  i32 volume = 0;
  i32 pan = 0;
  float gainLeft = 1.0f;
  float gainRight = 1.0f;

  u32 PlayCursor() const { return static_cast<u32>(position >> 32) * format.nBlockAlign; }
  void UpdateGains();
};

class AudioMixer : public AudioSink {
 public:
  // `owned` is kept alive with the mixer, and looked after on a thread of its own (KeepOutput);
  // `output` may be it or an installed one.
  AudioMixer(AudioOutput* output, std::unique_ptr<AudioOutput> owned);
  ~AudioMixer() override;

  // Starts the output in the given format; false when it does not open.
  bool Open(u32 rate, u16 channels);
  void Close();
  void Render(i16* out, u32 frames) override;
  // An output that was lost is said so once and closed, and the buffers playing on it are lost.
  // While it is closed the buffers play on unheard, in time, and every two seconds it is opened
  // again, so that what plays from then on is heard. Never waits for the output's device.
  void KeepOutput();

  void Add(const std::shared_ptr<AudioVoice>& voice);
  // Stops mixing the voice and keeps its ring for the next one of that size.
  void Remove(AudioVoice* voice);
  // A ring of `bytes` bytes of `silence`: the last removed voice's when it has that size, since
  // a movie's ring of a third of a megabyte mapped and faulted in afresh for every movie costs
  // far more than clearing the one before.
  std::vector<u8> TakeRing(u32 bytes, u8 silence);
  void LoseAll();
  void LosePlaying();

  std::mutex& Lock() { return m_lock; }
  void WaitForFrames(u64 frames);
  u64 StepFor(u32 sourceRate) const;

 private:
  void MixVoice(AudioVoice& voice, u32 frames);
  void CloseOutput();
  // Mixes, into nothing, the frames of the time since the last call.
  void PlayUnheard();

  std::mutex m_lock;
  std::mutex m_outputLock;  // the output's opening, closing and state; taken before m_lock
  AudioOutput* m_output;
  std::unique_ptr<AudioOutput> m_owned;
  bool m_open = false;
  bool m_gone = false;  // the output was lost and is closed
  u32 m_unheardUntil = 0;
  u32 m_lastTry = 0;
  u32 m_rate = 44100;
  u16 m_channels = 2;
  std::vector<std::shared_ptr<AudioVoice>> m_voices;
  std::vector<float> m_mix;  // one callback's frames, interleaved
  std::vector<u8> m_spareRing;
  u64 m_mixedFrames = 0;
  std::condition_variable m_mixed;
  std::jthread m_keeper;
};

// Gain of a level in hundredths of a decibel: 10^(v/2000); -10,000 and below are silent.
float GainOfLevel(i32 hundredthsOfDb);

}  // namespace plat
