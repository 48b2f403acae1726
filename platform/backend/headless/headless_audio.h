#pragma once
// A sound output without a sound card: the test decides when the card pulls samples, so play
// cursors move only when it says.
#include <vector>

#include "platform/audio.h"

namespace plat {

class HeadlessAudio : public AudioOutput {
 public:
  const char* Name() const override { return "headless"; }
  bool Open(u32 rate, u16 channels, AudioSink* sink) override;
  void Close() override { m_sink = nullptr; }

  // Mixes `frames` frames as the card would, moving every playing buffer's cursor; returns them
  // interleaved in the primary format (empty while closed).
  std::vector<i16> Advance(u32 frames);
  bool Lost() override { return m_lost; }
  void ThreadEnds() override {}

  // The next Open fails, as a card that is busy or gone.
  void FailOpen(bool fail) { m_failOpen = fail; }
  // The card goes away until it is opened again: Advance still pulls, as SDL's output does.
  void Lose() { m_lost = true; }
  bool IsOpen() const { return m_sink != nullptr; }
  u32 Rate() const { return m_rate; }
  u16 Channels() const { return m_channels; }

 private:
  AudioSink* m_sink = nullptr;
  u32 m_rate = 0;
  u16 m_channels = 0;
  bool m_failOpen = false;
  bool m_lost = false;
};

}  // namespace plat
