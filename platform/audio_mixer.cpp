#include "platform/audio_mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"

namespace plat {

namespace {

constexpr auto kKeepEvery = std::chrono::milliseconds(250);
constexpr u32 kRetryMs = 2000;
// A closed output's time is mixed in parts of this many frames, and at most this many ms of it at
// once (a machine that slept does not make up its hours).
constexpr u32 kUnheardFrames = 4096;
constexpr u32 kMostUnheardMs = 1000;

}  // namespace

float GainOfLevel(i32 hundredthsOfDb) {
  if (hundredthsOfDb <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

// Pan attenuates the far side only: left of centre lowers the right channel and vice versa.
void AudioVoice::UpdateGains() {
  const float gain = GainOfLevel(volume);
  gainLeft = gain * GainOfLevel(std::min(0, -pan));
  gainRight = gain * GainOfLevel(std::min(0, pan));
}

AudioMixer::AudioMixer(AudioOutput* output, std::unique_ptr<AudioOutput> owned)
    : m_output(output), m_owned(std::move(owned)) {
  if (!m_owned) return;
  m_keeper = std::jthread([this](std::stop_token stop) {
    std::mutex waiting;
    std::unique_lock<std::mutex> lock(waiting);
    std::condition_variable_any wake;
    while (!wake.wait_for(lock, stop, kKeepEvery, [] { return false; }) && !stop.stop_requested()) {
      KeepOutput();
    }
    m_output->ThreadEnds();
  });
}

AudioMixer::~AudioMixer() {
  m_keeper = {};
  Close();
}

bool AudioMixer::Open(u32 rate, u16 channels) {
  std::lock_guard<std::mutex> output(m_outputLock);
  CloseOutput();
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_rate = rate;
    m_channels = channels;
    for (auto& voice : m_voices) voice->step = StepFor(voice->format.nSamplesPerSec);
  }
  // Outside the lock: the output may call Render at once.
  m_open = m_output && m_output->Open(rate, channels, this);
  return m_open;
}

void AudioMixer::Close() {
  std::lock_guard<std::mutex> output(m_outputLock);
  CloseOutput();
}

void AudioMixer::CloseOutput() {
  // Outside m_lock: closing waits for a running callback, which takes it.
  if (m_open) m_output->Close();
  m_open = false;
  m_gone = false;
}

void AudioMixer::KeepOutput() {
  std::lock_guard<std::mutex> output(m_outputLock);
  if (m_open && m_output->Lost()) {
    std::fprintf(stderr, "sound is off: the sound device went away; the game plays on silently\n");
    CloseOutput();
    LosePlaying();
    m_gone = true;
    m_unheardUntil = m_lastTry = timeGetTime();
  }
  if (!m_gone) return;
  PlayUnheard();
  if (timeGetTime() - m_lastTry < kRetryMs) return;
  m_lastTry = timeGetTime();
  m_open = m_output->Open(m_rate, m_channels, this);
  m_gone = !m_open;
}

void AudioMixer::PlayUnheard() {
  const u32 now = timeGetTime();
  u64 frames = static_cast<u64>(std::min(now - m_unheardUntil, kMostUnheardMs)) * m_rate / 1000;
  m_unheardUntil = now;
  std::vector<i16> nowhere(static_cast<std::size_t>(kUnheardFrames) * m_channels);
  for (; frames > 0; frames -= std::min<u64>(frames, kUnheardFrames)) {
    Render(nowhere.data(), static_cast<u32>(std::min<u64>(frames, kUnheardFrames)));
  }
}

u64 AudioMixer::StepFor(u32 sourceRate) const {
  return (static_cast<u64>(sourceRate) << 32) / m_rate;
}

void AudioMixer::Add(const std::shared_ptr<AudioVoice>& voice) {
  std::lock_guard<std::mutex> lock(m_lock);
  voice->step = StepFor(voice->format.nSamplesPerSec);
  m_voices.push_back(voice);
}

void AudioMixer::Remove(AudioVoice* voice) {
  std::lock_guard<std::mutex> lock(m_lock);
  std::erase_if(m_voices, [voice](const auto& v) { return v.get() == voice; });
  m_spareRing = std::move(voice->ring);
}

std::vector<u8> AudioMixer::TakeRing(u32 bytes, u8 silence) {
  std::vector<u8> ring;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_spareRing.size() == bytes) ring.swap(m_spareRing);
  }
  ring.assign(bytes, silence);
  return ring;
}

void AudioMixer::LoseAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& voice : m_voices) {
    voice->lost = true;
    voice->playing = false;
  }
}

// The buffers playing on an output that went away are lost, as a device's own would be.
void AudioMixer::LosePlaying() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& voice : m_voices) {
    voice->lost = voice->lost || voice->playing;
    voice->playing = false;
  }
}

void AudioMixer::WaitForFrames(u64 frames) {
  std::unique_lock<std::mutex> lock(m_lock);
  const u64 target = m_mixedFrames + frames;
  m_mixed.wait(lock, [&] { return m_mixedFrames >= target; });
}

void AudioMixer::Render(i16* out, u32 frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mixedFrames += frames;
  m_mixed.notify_all();
  m_mix.assign(static_cast<std::size_t>(frames) * m_channels, 0.0f);
  for (auto& voice : m_voices) {
    if (voice->playing && voice->frames) MixVoice(*voice, frames);
  }
  for (std::size_t i = 0; i < m_mix.size(); ++i) {
    out[i] = static_cast<i16>(std::clamp(std::lrint(m_mix[i]), -32768L, 32767L));
  }
}

namespace {

// One channel's sample of a frame, as 16-bit; 8-bit PCM is unsigned around 128.
float SampleAt(const AudioVoice& v, u32 frame, u16 channel) {
  const u8* p = v.ring.data() + static_cast<std::size_t>(frame) * v.format.nBlockAlign;
  if (v.format.wBitsPerSample == 8) return static_cast<float>((p[channel] - 128) * 256);
  return static_cast<float>(static_cast<i16>(p[2 * channel] | (p[2 * channel + 1] << 8)));
}

}  // namespace

// Linear interpolation between neighbouring frames; at the buffer's own rate every output frame
// falls on a source frame and the samples pass through unchanged.
void AudioMixer::MixVoice(AudioVoice& v, u32 frames) {
  const u16 inChannels = v.format.nChannels;
  float* out = m_mix.data();
  for (u32 n = 0; n < frames; ++n) {
    const u32 i = static_cast<u32>(v.position >> 32);
    const float frac = static_cast<float>(v.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const u32 next = i + 1 < v.frames ? i + 1 : (v.looping ? 0 : i);
    float s[2] = {0.0f, 0.0f};
    for (u16 c = 0; c < inChannels; ++c) {
      const float a = SampleAt(v, i, c);
      s[c] = frac == 0.0f ? a : a + (SampleAt(v, next, c) - a) * frac;
    }
    const float left = s[0], right = inChannels == 2 ? s[1] : s[0];
    if (m_channels == 2) {
      out[0] += left * v.gainLeft;
      out[1] += right * v.gainRight;
    } else {
      out[0] += (left * v.gainLeft + right * v.gainRight) * 0.5f;
    }
    out += m_channels;
    v.position += v.step;
    if ((v.position >> 32) < v.frames) continue;
    if (!v.looping) {
      // A buffer played once stops by itself at its end, rewound.
      v.playing = false;
      v.position = 0;
      return;
    }
    v.position %= static_cast<u64>(v.frames) << 32;
  }
}

}  // namespace plat
