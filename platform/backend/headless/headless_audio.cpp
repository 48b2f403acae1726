/*
 * Keeps the sink given to Open and has it render only when Advance asks, sized as frames times
 * channels: 100 stereo frames give 200 samples.
 */
#include "platform/backend/headless/headless_audio.h"

namespace plat {

bool HeadlessAudio::Open(u32 rate, u16 channels, AudioSink* sink) {
  if (m_failOpen) return false;
  m_sink = sink;
  m_lost = false;
  m_rate = rate;
  m_channels = channels;
  return true;
}

std::vector<i16> HeadlessAudio::Advance(u32 frames) {
  if (!m_sink) return {};
  std::vector<i16> out(static_cast<std::size_t>(frames) * m_channels);
  m_sink->Render(out.data(), frames);
  return out;
}

}  // namespace plat
