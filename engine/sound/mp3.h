#pragma once
// A streamed decoder for MP3 and RIFF WAVE images: converts ahead, chunk by chunk, into a PCM
// buffer of 32 chunks that the sound buffer's refills copy out of.
#include <vector>

#include "engine/critical_section.h"
#include "engine/sound/acm.h"

class CMp3 : public CAcm {
 public:
  static constexpr u32 kChunksBuffered = 32;
  static constexpr u32 kFramesPerChunk = 10;

  CMp3();
  ~CMp3() override;

  u32 Open(const u8* data, u32 size) override;
  u32 OpenMemory(const u8* data, u32 size);
  u32 CopyPcm(u8* dest, u32 size, u32 loop);
  void Rewind();
  u32 Close();

 private:
  u32 Fill(u32 loop);

  u32 m_dwConsumed = 0;
  u32 m_dwEndReached = 0;
  u32 m_dwSourceChunk = 0;
  u32 m_dwBuffered = 0;
  std::vector<u8> m_Copy;
  const u8* m_pSrc = nullptr;
  u32 m_dwSrcSize = 0;
  u32 m_dwSrcPos = 0;
  std::vector<u8> m_Pcm;
  u32 m_dwPcmCapacity = 0;
  CCriticalSection m_Lock;
};
