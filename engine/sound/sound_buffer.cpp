/*
 * Plays a sound from a device buffer, either decoded whole (static) or streamed through a ring
 * that a timer keeps refilling. A stream's ring is filled once at creation; Play starts it looping
 * and arms the timer, and each tick has ReadStream replace the part already played with PCM from
 * whichever decoder is open. m_Lock guards the state shared with the timer thread and is taken
 * again by nested calls, so it must be re-entrant.
 */
#include "engine/sound/sound_buffer.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/error_log.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/static_sound.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace {

constexpr u32 kStaticFlags =
    DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
// Streams also ask for the accurate play position, from which ReadStream works out how much to
// refill.
constexpr u32 kStreamFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS |
                             DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN |
                             DSBCAPS_CTRLFREQUENCY;
constexpr u32 kPanAndFrequency = DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;

}  // namespace

CSoundBuffer::CSoundBuffer() = default;

// The timer thread may be about to run a tick on this buffer: the kill under the lock ends the
// chain, and the wait outside it lets a tick already under way finish before the memory goes.
CSoundBuffer::~CSoundBuffer() {
  CSoundManager::UnregisterBuffer(this);
  {
    std::lock_guard<CCriticalSection> lock(m_Lock);
    Kill();
    m_lpDSB.reset();
  }
  timeWaitForCallbacks(reinterpret_cast<std::uintptr_t>(this));
}

// Stop comes first because it still uses the device buffer and the decoders. The caller holds
// m_Lock.
void CSoundBuffer::ReleaseContents() {
  Stop();
  m_lpDSB.reset();
  m_Mp3.Close();
  m_Ogg.Close();
  m_dwKind = SOUND_KIND_NONE;
}

HRESULT CSoundBuffer::CreateDeviceBuffer(plat::SoundDevice* device, const WAVEFORMATEX& format,
                                         u32 bytes, u32 flags, u32 fallbackDrop) {
  if (bytes > kMaxSoundBytes) return DSERR_INVALIDPARAM;
  DSBUFFERDESC desc{flags, bytes, &format};
  if (device->CreateSoundBuffer(desc, &m_lpDSB) == DS_OK) return DS_OK;
  // A device may refuse the full set of controls, so a second attempt goes without those in
  // fallbackDrop; the sound then plays but cannot use them.
  desc.dwFlags = flags & ~fallbackDrop;
  return device->CreateSoundBuffer(desc, &m_lpDSB);
}

// Locks a region and has fill write it. A region that passes the end of the ring comes back as two
// parts: offset 170,000 and length 10,000 in a ring of 176,400 give 6,400 bytes, then 3,600 at the
// start. Returns 0, 8 when the lock failed or 10 when the unlock did; hr keeps the lock's own
// code.
u32 CSoundBuffer::WriteRing(u32 offset, u32 length, const std::function<u32(u8*, u32)>& fill,
                            u32* result, HRESULT* hr) {
  void* part[2] = {};
  u32 bytes[2] = {};
  *hr = m_lpDSB->Lock(offset, length, &part[0], &bytes[0], &part[1], &bytes[1]);
  if (*hr == DSERR_BUFFERLOST) {
    m_lpDSB->Restore();
    *hr = m_lpDSB->Lock(offset, length, &part[0], &bytes[0], &part[1], &bytes[1]);
  }
  if (*hr != DS_OK) return 8;
  *result = fill(static_cast<u8*>(part[0]), bytes[0]);
  // The second part's result replaces the first's, so the caller learns how the decoder stood
  // after the last byte.
  if (part[1]) *result = fill(static_cast<u8*>(part[1]), bytes[1]);
  return m_lpDSB->Unlock(part[0], bytes[0], part[1], bytes[1]) == DS_OK ? 0 : 10;
}

u32 CSoundBuffer::CreateStaticSoundBuffer(plat::SoundDevice* device, const u8* data, u32 size) {
  CSoundManager::UnregisterBuffer(this);
  std::lock_guard<CCriticalSection> lock(m_Lock);
  ReleaseContents();

  StaticSound sound;
  if (const u32 r = DecodeStaticSound(data, size, &sound)) return r;
  const u32 bytes = static_cast<u32>(sound.pcm.size());
  if (CreateDeviceBuffer(device, sound.format, bytes, kStaticFlags, kPanAndFrequency) != DS_OK) {
    g_ErrorLog.Write("CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
    return 7;
  }
  u32 copied = 0;
  u32 unused = 0;
  HRESULT hr = DS_OK;
  const u32 written = WriteRing(
      0, bytes,
      [&](u8* part, u32 length) {
        std::memcpy(part, sound.pcm.data() + copied, length);
        // Carries the source position over to the second part, if the lock returns two.
        copied += length;
        return 0u;
      },
      &unused, &hr);
  if (written != 0) {
    g_ErrorLog.Write(written == 8 ? "CSoundBuffer::CreateStaticSoundBufferのLock()に失敗"
                                  : "CSoundBuffer::CreateStaticSoundBufferのUnlock()に失敗");
    return written;
  }
  m_dwKind = SOUND_KIND_STATIC;
  m_dwBytesPerSec = sound.format.nAvgBytesPerSec;
  return 0;
}

u32 CSoundBuffer::CreateStreamSoundBuffer(plat::SoundDevice* device, const u8* data, u32 size) {
  CSoundManager::UnregisterBuffer(this);
  std::lock_guard<CCriticalSection> lock(m_Lock);
  ReleaseContents();
  // Ogg goes first and rejects other data by its signature; what it refuses is tried as WAVE or
  // raw MP3.
  if (m_Ogg.OpenMemoryCopy(data, size) != 0 && m_Mp3.OpenMemory(data, size) != 0) {
    g_ErrorLog.Write("CSoundBuffer::CreateStreamSoundBuffer m_Mp3.Open error\n");
    return 1;
  }
  const WAVEFORMATEX format = m_Ogg.IsOpen() ? *m_Ogg.GetFormat() : *m_Mp3.GetPcmFormat();
  // The ring holds one second of sound: 176,400 bytes for 16-bit stereo at 44,100 Hz.
  m_dwRingSize = format.nAvgBytesPerSec;
  if (CreateDeviceBuffer(device, format, m_dwRingSize, kStreamFlags, kPanAndFrequency) != DS_OK) {
    g_ErrorLog.Write("CSoundBuffer::CreateStreamSoundBufferのCreateSoundBuffer()で失敗");
    return 7;
  }
  u32 result = 0;
  HRESULT hr = DS_OK;
  const u32 written = WriteRing(
      0, m_dwRingSize, [this](u8* part, u32 length) { return ReadPcm(part, length, 0); }, &result,
      &hr);
  if (written != 0) {
    g_ErrorLog.Write(written == 8 ? "CSoundBuffer::CreateStreamSoundBufferのLock()に失敗"
                                  : "CSoundBuffer::CreateSteramSoundBufferのUnlock()に失敗");
    return written;
  }
  m_dwKind = SOUND_KIND_STREAM;
  // The ring is full, so the first refill starts at its beginning, where playback has already
  // passed.
  m_dwWriteOffset = 0;
  return 0;
}

u32 CSoundBuffer::CreateStaticFromFile(plat::SoundDevice* device, const std::string& fileName) {
  std::vector<u8> image;
  if (!plat::ReadWholeFile(fileName, image) || image.size() > kMaxSoundBytes) return 1;
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (CreateStaticSoundBuffer(device, image.data(), static_cast<u32>(image.size())) != 0) {
    return 1;
  }
  // Remembered only after success; RestoreLost loads the sound again from this name.
  m_strFileName = fileName;
  return 0;
}

u32 CSoundBuffer::Play(u32 loop) {
  std::unique_lock<CCriticalSection> lock(m_Lock);
  if (!m_lpDSB) return 1;
  m_dwLoop = loop;
  if (m_dwPaused) {
    m_dwPaused = 0;
    // Moves the start forward by the length of the pause: started at 1,000, paused at 5,000 and
    // resumed at 8,000, it becomes 4,000.
    m_dwStartTime += timeGetTime() - m_dwPauseTime;
  } else {
    if (IsPlaying()) return 2;
    m_lpDSB->SetCurrentPosition(0);
    m_dwStartTime = timeGetTime();
  }
  m_dwPauseTime = 0;
  m_lpDSB->SetVolume(m_dwMute ? DSBVOLUME_MIN : m_lVolume);
  // A stream's ring must go round whether or not the sound repeats; repetition itself is left to
  // the decoder, through m_dwLoop.
  const bool looping = m_dwLoop || m_dwKind == SOUND_KIND_STREAM;
  if (m_lpDSB->Play(looping ? DSBPLAY_LOOPING : 0) == DSERR_BUFFERLOST) {
    lock.unlock();
    return RestoreLost();
  }
  // Pause leaves the timer running, so a resumed stream normally still has its chain; a second one
  // would refill the ring twice as often.
  if (m_dwKind == SOUND_KIND_STREAM && GetId() == 0) {
    Set(kStreamRefillMs, &StreamTimerProc, reinterpret_cast<std::uintptr_t>(this));
  }
  return 0;
}

// Does nothing unless the sound is playing or paused. The decoders are rewound before the ring is
// refilled, so that the refill holds the opening of the sound.
void CSoundBuffer::Stop() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (!IsPlaying() && !m_dwPaused) return;
  m_Mp3.Rewind();
  m_Ogg.ClearStaging();
  m_Ogg.SeekMs(0);
  m_dwWriteOffset = 0;
  m_nEndCount = 0;
  // Clearing the timer id also makes a tick that is waiting for m_Lock give up.
  Kill();
  if (m_lpDSB) {
    m_lpDSB->Stop();
    m_lpDSB->SetCurrentPosition(0);
  }
  m_dwPaused = m_dwStartTime = m_dwPauseTime = 0;
  // A stream is filled again at once so that it can start without waiting for a refill.
  if (m_lpDSB && m_dwKind == SOUND_KIND_STREAM) {
    u32 result = 0;
    HRESULT hr = DS_OK;
    WriteRing(
        0, m_dwRingSize, [this](u8* part, u32 length) { return ReadPcm(part, length, 0); }, &result,
        &hr);
  }
}

u32 CSoundBuffer::Pause() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (!m_lpDSB || !IsPlaying()) return 1;
  // While this is set, ticks go on but ReadStream returns 13 without touching the ring.
  m_dwPaused = 1;
  m_lpDSB->Stop();
  m_dwPauseTime = timeGetTime();
  return 0;
}

HRESULT CSoundBuffer::SetVolume(i32 volume) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  // Out of range gives 1, which is not a negative HRESULT, so callers must compare with 0.
  if (volume > DSBVOLUME_MAX || volume < DSBVOLUME_MIN) return 1;
  m_lVolume = volume;
  // While muted the volume is only remembered; SetMute(0) or the next unmuted Play applies it.
  if (!m_dwMute && m_lpDSB) return m_lpDSB->SetVolume(volume);
  return 0;
}

void CSoundBuffer::SetMute(u32 flag) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  m_dwMute = flag;
  if (m_lpDSB) m_lpDSB->SetVolume(flag ? DSBVOLUME_MIN : m_lVolume);
}

HRESULT CSoundBuffer::SetPan(i32 pan) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  return m_lpDSB ? m_lpDSB->SetPan(pan) : DSERR_INVALIDCALL;
}

u32 CSoundBuffer::IsPlaying() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  u32 status = 0;
  return m_lpDSB && m_lpDSB->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) ? 1 : 0;
}

// Refills the ring from the last write offset up to the play cursor and returns the decoder's
// result, or a code of its own when it could not write.
u32 CSoundBuffer::ReadStream() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (!m_lpDSB) {
    g_ErrorLog.Write("CSoundBuffer::ReadStream m_lpDSB がNULL");
    return 15;
  }
  if (m_dwPaused) return 13;
  u32 play = 0, write = 0;
  if (m_lpDSB->GetCurrentPosition(&play, &write) != DS_OK) {
    g_ErrorLog.Write("CSoundBuffer::ReadStream GetCurrentPositionが変");
  }
  // Both cursors at 0 are taken to mean that playback has not moved yet, so there is nothing to
  // replace.
  if (play == 0 && write == 0) return 16;
  const u32 ring = m_dwRingSize;
  u32 offset = m_dwWriteOffset;
  // The offset saved below can equal the ring size when the play cursor is at 0; it is the same
  // place as 0.
  if (offset == ring) offset = 0;
  // In a ring of 176,400, offset 170,000 and play cursor 5,000 give a length of 11,400 and a new
  // offset of 5,000. A cursor equal to the offset counts as a full ring.
  const u32 length = play > offset ? play - offset : ring - offset + play;
  m_dwWriteOffset = offset + length > ring ? offset + length - ring : offset + length;
  u32 result = 0;
  HRESULT hr = DS_OK;
  const u32 written = WriteRing(
      offset, length, [this](u8* part, u32 bytes) { return ReadPcm(part, bytes, m_dwLoop); },
      &result, &hr);
  if (written == 8) {
    g_ErrorLog.Printf("CSoundBuffer::ReadStreamのLock()に失敗 hr = %d offset %d size %d", hr,
                      offset, length);
    return 8;
  }
  if (written == 10) {
    g_ErrorLog.Write("CSoundBuffer::ReadStreamのUnlock()に失敗");
    return 10;
  }
  return result;
}

// With neither decoder open, dest is left untouched and the result is 0.
u32 CSoundBuffer::ReadPcm(u8* dest, u32 size, u32 loop) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (m_Mp3.IsOpen()) return m_Mp3.CopyPcm(dest, size, loop);
  if (m_Ogg.IsOpen()) return m_Ogg.Read(dest, size, loop);
  return 0;
}

u32 CSoundBuffer::RestoreLost() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (!m_lpDSB) return 1;
  u32 status = 0;
  if (m_lpDSB->GetStatus(&status) != DS_OK) return 2;
  if (!(status & DSBSTATUS_BUFFERLOST)) return 0;
  while (m_lpDSB->Restore() == DSERR_BUFFERLOST) Sleep(10);
  // Restore brings back the memory but not the sound, so the buffer is dropped. Only a static
  // sound with a file name is built again here.
  m_lpDSB.reset();
  if (m_dwKind == SOUND_KIND_STATIC && !m_strFileName.empty()) {
    CreateStaticFromFile(CSoundManager::GetDirectSound(), m_strFileName);
  }
  return 0;
}

void CSoundBuffer::Release() {
  CSoundManager::UnregisterBuffer(this);
  std::lock_guard<CCriticalSection> lock(m_Lock);
  ReleaseContents();
}

void CSoundBuffer::StreamTimerProc(u32, u32, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
  auto* buffer = reinterpret_cast<CSoundBuffer*>(user);
  std::lock_guard<CCriticalSection> lock(buffer->m_Lock);
  // Kill ran while this tick waited for the lock; going on would arm the timer again after a stop.
  if (buffer->GetId() == 0) return;
  if (buffer->ReadStream() == SOUND_READ_END) {
    // The first two end results only count up, leaving time for the sound still in the ring to
    // play; the third stops it. Only Stop resets the count.
    if (buffer->m_nEndCount > 1) {
      u32 play = 0, write = 0;
      if (buffer->m_lpDSB) buffer->m_lpDSB->GetCurrentPosition(&play, &write);
      g_ErrorLog.Printf("CSoundBufferStream SILENCE!! but... a = %d b = %d", play, write);
      buffer->Stop();
      // Called with m_Lock held and released afterwards, so the callback must not destroy the
      // buffer.
      if (buffer->m_pfnEnd) buffer->m_pfnEnd(buffer, buffer->m_dwEndUser);
      return;
    }
    ++buffer->m_nEndCount;
  }
  // Armed only after the refill is done, so the delay runs from the end of one tick's work and
  // ticks do not pile up.
  buffer->Set(kStreamRefillMs, &StreamTimerProc, user);
}
