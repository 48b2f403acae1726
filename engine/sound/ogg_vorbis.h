/*
 * Decodes a whole Ogg image held in memory, either borrowed from the caller or copied, and serves
 * its PCM in requests of whatever size, looping if asked.
 */
#pragma once
// Ogg Vorbis from a memory image into 16-bit PCM.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/critical_section.h"
#include "platform/audio.h"
#include "platform/types.h"
#include "platform/vorbis_file.h"

class COggVorbis {
 public:
  static constexpr u32 kStagingSize = 4096;

  COggVorbis();
  virtual ~COggVorbis();
  // The open stream holds this object's address for its callbacks, so the object must not be
  // copied.
  COggVorbis(const COggVorbis&) = delete;
  COggVorbis& operator=(const COggVorbis&) = delete;

  u32 OpenMemory(const u8* data, u32 size);
  u32 OpenMemoryCopy(const u8* data, u32 size);
  u32 Read(u8* dest, u32 size, u32 loop);
  void SeekMs(u32 ms);
  void ClearStaging();
  void Close();
  bool IsOpen() const { return m_dwOpen != 0; }
  u32 GetTotalBytes() const { return m_dwOpen ? m_dwTotalBytes : 0; }
  const WAVEFORMATEX* GetFormat() const { return m_dwOpen ? &m_PcmFormat : nullptr; }

 private:
  bool OpenImage(const u8* image, u32 size);

  static std::size_t ReadMemory(void* ptr, std::size_t size, std::size_t count, void* self);
  static int SeekMemory(void* self, std::int64_t offset, int origin);
  static int CloseMemory(void* self);
  static long TellMemory(void* self);

  u32 m_dwTotalBytes = 0;
  u32 m_dwOpen = 0;
  u32 m_dwImageSize = 0;
  i32 m_lReadPos = 0;
  // Points at the caller's memory or into m_Copy; null while closed.
  const u8* m_pImage = nullptr;
  WAVEFORMATEX m_PcmFormat{};
  u32 m_dwOwnsImage = 0;
  plat::VorbisFile m_Stream;
  std::array<u8, kStagingSize> m_Staging{};
  // Count of valid bytes at the front of m_Staging.
  u32 m_dwStaged = 0;
  // Taken by Read, SeekMs and ClearStaging but not by opening or Close, which callers must keep
  // apart from them.
  CCriticalSection m_Lock;
  std::vector<u8> m_Copy;  // the private copy, when m_dwOwnsImage
};
