/*
 * DirectSoundCreate picks an output, opens a mixer on it and wraps it in a SoundDevice, whose
 * buffers share that mixer. A secondary buffer holds a voice that the mixer reads from the
 * output's callback, so playing, position and gains change under the mixer's lock. The primary
 * buffer has no voice, and methods recognise it by a null m_voice. Sound enters a ring through
 * Lock, the caller's write and Unlock.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio_mixer.h"
#include "platform/backend/sdl/sdl_audio.h"

namespace plat {

namespace {

AudioOutput* g_installedOutput = nullptr;
std::string g_unavailable;
// Weak, so the functions that use it do nothing once the device and its buffers have released the
// mixer.
std::weak_ptr<AudioMixer> g_currentMixer;
u32 g_refusedControls = 0;

// The player's one line when the machine's sound device cannot be used: the game goes on silent.
HRESULT SoundIsOff() {
  std::fprintf(stderr, "sound is off: %s\n", g_unavailable.c_str());
  return DSERR_NODRIVER;
}

constexpr u32 kMinBufferBytes = 4;
constexpr u32 kMaxBufferBytes = 0x0FFFFFFF;

bool SupportedFormat(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && PcmFormatProblem(f).empty();
}

}  // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<AudioVoice> voice)
    : m_mixer(std::move(mixer)), m_voice(std::move(voice)) {
  if (m_voice) m_mixer->Add(m_voice);
}

SoundBuffer::~SoundBuffer() {
  if (m_voice) m_mixer->Remove(m_voice.get());
}

HRESULT SoundBuffer::Lock(u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
                          u32* bytes2) {
  if (!m_voice || m_locked) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  const u32 size = static_cast<u32>(m_voice->ring.size());
  if (m_voice->lost) return DSERR_BUFFERLOST;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // A range past the ring's end wraps: in a ring of 1,000 bytes, offset 900 and bytes 300 give a
  // first part of 100 bytes and a second of 200 from the ring's start. Without a wrap part2 is
  // null and bytes2 is 0.
  const u32 first = std::min(bytes, size - offset);
  // The mixer reads only playing buffers: a stopped one is written in place; a playing one
  // through a copy that reaches the ring at Unlock.
  m_direct = !m_voice->playing;
  u8* ring = m_voice->ring.data();
  if (m_direct) {
    *part1 = ring + offset;
    *part2 = bytes > first ? ring : nullptr;
  } else {
    // The copy starts with the ring's present bytes, because Unlock writes the whole locked range
    // back and bytes the caller left alone must come out unchanged.
    m_staging.resize(bytes);
    std::memcpy(m_staging.data(), ring + offset, first);
    std::memcpy(m_staging.data() + first, ring, bytes - first);
    *part1 = m_staging.data();
    *part2 = bytes > first ? m_staging.data() + first : nullptr;
  }
  *bytes1 = first;
  *bytes2 = bytes - first;
  m_lockOffset = offset;
  m_lockBytes = bytes;
  m_locked = true;
  return DS_OK;
}

// Ends the lock even when part1 turns out wrong, in which case a staged copy is dropped. The byte
// counts are ignored: the range kept by Lock is what goes back into the ring.
HRESULT SoundBuffer::Unlock(void* part1, u32, void*, u32) {
  if (!m_locked) return DSERR_INVALIDPARAM;
  m_locked = false;
  if (m_direct) return part1 == m_voice->ring.data() + m_lockOffset ? DS_OK : DSERR_INVALIDPARAM;
  if (part1 != m_staging.data()) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  const u32 first = std::min(m_lockBytes, static_cast<u32>(m_voice->ring.size()) - m_lockOffset);
  std::memcpy(m_voice->ring.data() + m_lockOffset, m_staging.data(), first);
  std::memcpy(m_voice->ring.data(), m_staging.data() + first, m_lockBytes - first);
  return DS_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(u32* play, u32* write) {
  if (!m_voice) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  const AudioVoice& v = *m_voice;
  // At 44,100 Hz with 4-byte frames the lead is 441 × 4 = 1,764 bytes; the cap of size - 1 keeps a
  // tiny ring's write cursor from lapping the play cursor.
  const u32 size = static_cast<u32>(v.ring.size());
  // The write cursor runs 10 ms ahead of a playing buffer: the part the mixer may already hold.
  const u32 ahead = std::min(v.format.nSamplesPerSec / 100 * v.format.nBlockAlign, size - 1);
  *play = v.PlayCursor();
  *write = v.playing ? (*play + ahead) % size : *play;
  return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(u32 play) {
  if (!m_voice) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  if (play >= m_voice->ring.size()) return DSERR_INVALIDPARAM;
  // Rounds down to a whole frame, kept in the upper 32 bits of the 32.32 position: byte 1,766 with
  // 4-byte frames becomes frame 441, which reads back as 1,764.
  m_voice->position = static_cast<u64>(play / m_voice->format.nBlockAlign) << 32;
  return DS_OK;
}

HRESULT SoundBuffer::Play(u32 flags) {
  if (!m_voice) return DS_OK;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  if (m_voice->lost) return DSERR_BUFFERLOST;
  m_voice->looping = (flags & DSBPLAY_LOOPING) != 0;
  m_voice->playing = true;
  return DS_OK;
}

HRESULT SoundBuffer::Stop() {
  if (!m_voice) return DS_OK;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  m_voice->playing = false;
  return DS_OK;
}

HRESULT SoundBuffer::GetStatus(u32* status) {
  *status = 0;
  if (!m_voice) return DS_OK;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  if (m_voice->lost) *status |= DSBSTATUS_BUFFERLOST;
  if (m_voice->playing) *status |= DSBSTATUS_PLAYING;
  if (m_voice->playing && m_voice->looping) *status |= DSBSTATUS_LOOPING;
  return DS_OK;
}

HRESULT SoundBuffer::SetVolume(i32 volume) {
  if (!m_voice || !(m_voice->caps & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  m_voice->volume = volume;
  // The mixer multiplies by the cached gains, so a new level is not heard until they are
  // recomputed: -2,000 gives 10^(-2,000 / 2,000) = 0.1 on both sides with pan at 0.
  m_voice->UpdateGains();
  return DS_OK;
}

HRESULT SoundBuffer::GetVolume(i32* volume) {
  if (!m_voice || !(m_voice->caps & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  *volume = m_voice->volume;
  return DS_OK;
}

HRESULT SoundBuffer::SetPan(i32 pan) {
  if (!m_voice || !(m_voice->caps & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  m_voice->pan = pan;
  m_voice->UpdateGains();
  return DS_OK;
}

HRESULT SoundBuffer::GetPan(i32* pan) {
  if (!m_voice || !(m_voice->caps & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  *pan = m_voice->pan;
  return DS_OK;
}

HRESULT SoundBuffer::SetFormat(const WAVEFORMATEX& format) {
  if (m_voice) return DSERR_INVALIDCALL;
  // The mix is 16-bit; the output converts to whatever the card takes.
  if (!SupportedFormat(format) || format.wBitsPerSample != 16) return DSERR_BADFORMAT;
  // Called without the mixer's lock, because Open takes that non-recursive mutex itself. It
  // restarts the output in the new format and recomputes the voices' steps; their own formats
  // stay.
  return m_mixer->Open(format.nSamplesPerSec, format.nChannels) ? DS_OK : DSERR_NODRIVER;
}

// Clears only the lost mark: the ring and position stay as they were, and a stopped buffer stays
// stopped until Play.
HRESULT SoundBuffer::Restore() {
  if (!m_voice) return DS_OK;
  std::lock_guard<std::mutex> lock(m_mixer->Lock());
  m_voice->lost = false;
  return DS_OK;
}

SoundDevice::SoundDevice(std::shared_ptr<AudioMixer> mixer) : m_mixer(std::move(mixer)) {}

// Closes the output but does not destroy a mixer that remaining buffers still share, so they can
// outlive the device.
SoundDevice::~SoundDevice() { m_mixer->Close(); }

HRESULT SoundDevice::SetCooperativeLevel(HWND, u32) { return DS_OK; }

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC& desc, SoundBufferPtr* out) {
  out->reset();
  if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
    *out = std::make_unique<SoundBuffer>(m_mixer, nullptr);
    return DS_OK;
  }
  if (desc.dwFlags & g_refusedControls) return DSERR_CONTROLUNAVAIL;
  if (!desc.lpwfxFormat || !SupportedFormat(*desc.lpwfxFormat)) return DSERR_BADFORMAT;
  if (desc.dwBufferBytes < std::max<u32>(kMinBufferBytes, desc.lpwfxFormat->nBlockAlign) ||
      desc.dwBufferBytes > kMaxBufferBytes) {
    return DSERR_INVALIDPARAM;
  }
  auto voice = std::make_shared<AudioVoice>();
  voice->format = *desc.lpwfxFormat;
  voice->caps = desc.dwFlags;
  // Unsigned 8-bit samples centre on 128, so a ring cleared to 0 would hold the most negative
  // level instead of silence.
  voice->ring = m_mixer->TakeRing(desc.dwBufferBytes, voice->format.wBitsPerSample == 8 ? 0x80 : 0);
  voice->frames = desc.dwBufferBytes / voice->format.nBlockAlign;
  *out = std::make_unique<SoundBuffer>(m_mixer, std::move(voice));
  return DS_OK;
}

void SetAudioOutput(AudioOutput* output) { g_installedOutput = output; }

const char* AudioUnavailableReason() { return g_unavailable.c_str(); }

void RefuseAudioBufferControls(u32 flags) { g_refusedControls = flags; }

void WaitForMixedFrames(u64 frames) {
  if (auto mixer = g_currentMixer.lock()) mixer->WaitForFrames(frames);
}

void LoseAudioBuffers() {
  if (auto mixer = g_currentMixer.lock()) mixer->LoseAll();
}

void KeepAudioOutput() {
  if (auto mixer = g_currentMixer.lock()) mixer->KeepOutput();
}

}  // namespace plat

// An installed output wins over the environment. Its failure to open returns DSERR_NODRIVER
// without the stderr line, as headless does; SDL failures print it.
HRESULT DirectSoundCreate(std::shared_ptr<plat::SoundDevice>* out) {
  using namespace plat;
  out->reset();
  AudioOutput* output = g_installedOutput;
  std::unique_ptr<AudioOutput> owned;
  if (!output) {
    const char* backend = std::getenv("ZEL_BACKEND");
    if (backend && std::string(backend) == "headless") {
      g_unavailable = "no sound card under the headless backend";
      return DSERR_NODRIVER;
    }
    owned = OpenSdlAudio(&g_unavailable);
    if (!owned) return SoundIsOff();
    output = owned.get();
  }
  // Read before the move below empties owned; output still points at the same object, which the
  // mixer then keeps alive.
  const bool real = owned != nullptr;
  auto mixer = std::make_shared<AudioMixer>(output, std::move(owned));
  if (!mixer->Open(44100, 2)) {
    g_unavailable = std::string(output->Name()) + " audio output did not open";
    return real ? SoundIsOff() : DSERR_NODRIVER;
  }
  g_currentMixer = mixer;
  *out = std::make_shared<SoundDevice>(std::move(mixer));
  return DS_OK;
}
