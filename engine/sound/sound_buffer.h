#pragma once
// One buffer of the sound device: static (the whole sound decoded at load) or streamed (a ring
// of one second that the timer refills every 500 ms from a decoder).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/critical_section.h"
#include "engine/sound/mm_timer.h"
#include "engine/sound/mp3.h"
#include "engine/sound/ogg_vorbis.h"
#include "platform/audio.h"

class CSoundBuffer;
using SoundEndCallback = void (*)(CSoundBuffer* buffer, u32 user);

inline constexpr u32 SOUND_KIND_NONE = 0;
inline constexpr u32 SOUND_KIND_STATIC = 1;
inline constexpr u32 SOUND_KIND_STREAM = 2;
// A refill found the decoder at its end.
inline constexpr u32 SOUND_READ_END = 99;
inline constexpr u32 kStreamRefillMs = 500;

class CSoundBuffer : public CMMTimer {
 public:
  CSoundBuffer();
  ~CSoundBuffer() override;

  u32 CreateStaticSoundBuffer(plat::SoundDevice* device, const u8* data, u32 size);
  u32 CreateStreamSoundBuffer(plat::SoundDevice* device, const u8* data, u32 size);
  u32 CreateStaticFromFile(plat::SoundDevice* device, const std::string& fileName);
  u32 Play(u32 loop);
  void Stop();
  u32 Pause();
  HRESULT SetVolume(i32 volume);
  void SetMute(u32 flag);
  HRESULT SetPan(i32 pan);
  u32 IsPlaying();
  u32 IsLooping() const { return m_dwLoop; }
  u32 IsMuted() const { return m_dwMute; }
  plat::SoundBuffer* GetBuffer() const { return m_lpDSB.get(); }
  u32 ReadStream();
  u32 ReadPcm(u8* dest, u32 size, u32 loop);
  u32 RestoreLost();
  void Release();

 private:
  static void StreamTimerProc(u32 id, u32 msg, std::uintptr_t user, std::uintptr_t, std::uintptr_t);
  // Stops and drops what the buffer holds (the first step of both creators).
  void ReleaseContents();
  // Creates m_lpDSB, again without the controls in `fallbackDrop` when the device refuses them.
  HRESULT CreateDeviceBuffer(plat::SoundDevice* device, const WAVEFORMATEX& format, u32 bytes,
                             u32 flags, u32 fallbackDrop);
  // Locks `length` ring bytes from `offset` (restoring a lost buffer once), lets `fill` write
  // each part and unlocks: 0, 8 when Lock fails (*hr), 10 when Unlock fails. *result is the
  // last fill's.
  u32 WriteRing(u32 offset, u32 length, const std::function<u32(u8*, u32)>& fill, u32* result,
                HRESULT* hr);

  u32 m_dwWriteOffset = 0;
  u32 m_dwBytesPerSec = 0;
  u32 m_dwEndUser = 0;
  SoundEndCallback m_pfnEnd = nullptr;
  u32 m_dwStartTime = 0;
  u32 m_dwPaused = 0;
  u32 m_dwRingSize = 0;
  CCriticalSection m_Lock;
  plat::SoundBufferPtr m_lpDSB;
  u32 m_dwMute = 0;
  i32 m_lVolume = 0;
  i32 m_nEndCount = 0;
  u32 m_dwKind = SOUND_KIND_NONE;
  CMp3 m_Mp3;
  COggVorbis m_Ogg;
  std::string m_strFileName;
  u32 m_dwLoop = 0;
  u32 m_dwPauseTime = 0;
};
