// The PCM format helpers of audio.h, apart from the device: a program that only decodes sound
// (the snd tool) links no audio backend.
#include <string>

#include "platform/audio.h"

WAVEFORMATEX PcmFormat(u16 channels, u32 rate, u16 bits) {
  const u16 align = static_cast<u16>(bits / 8 * channels);
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

std::string ChannelsAndRateProblem(u32 channels, u32 rate) {
  if (channels < 1 || channels > 2) {
    return std::to_string(channels) + " channels (the mixer plays 1 or 2)";
  }
  if (rate < 100 || rate > 200000) {
    return "a rate of " + std::to_string(rate) + " Hz (the mixer plays 100 to 200000)";
  }
  return {};
}

std::string PcmFormatProblem(const WAVEFORMATEX& f) {
  if (std::string p = ChannelsAndRateProblem(f.nChannels, f.nSamplesPerSec); !p.empty()) return p;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) {
    return std::to_string(f.wBitsPerSample) + " bits a sample (PCM plays 8 or 16)";
  }
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) {
    return "a block align of " + std::to_string(f.nBlockAlign) + " for " +
           std::to_string(f.nChannels) + " channels of " + std::to_string(f.wBitsPerSample) +
           " bits";
  }
  return {};
}
