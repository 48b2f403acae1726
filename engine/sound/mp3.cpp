/*
 * Decodes an MP3 or WAVE image ahead of playback. OpenMemory copies the image, opens it and primes
 * m_Pcm; CopyPcm then takes bytes from the front while Fill converts more source behind them. The
 * first m_dwBuffered bytes of m_Pcm are the valid ones. Methods call one another with m_Lock held,
 * so the lock must be re-entrant.
 */
#include "engine/sound/mp3.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/error_log.h"
#include "platform/debug_output.h"

CMp3::CMp3() = default;

CMp3::~CMp3() { Close(); }

// Reads the source in place, so data must outlive the stream; OpenMemory passes its own copy. The
// Close inside OpenStream is the non-virtual CAcm one and leaves the source fields set here alone.
u32 CMp3::Open(const u8* data, u32 size) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  plat::WaveImage wave;
  switch (plat::ParseWave(std::span(data, size), &wave)) {
    case plat::WaveParse::kNotOpened:
      return 2;
    case plat::WaveParse::kNoFormat:
      return 4;
    case plat::WaveParse::kNoData:
      return 5;
    case plat::WaveParse::kBadFormat:
      return 1;  // as a format the converter does not take
    case plat::WaveParse::kNotWave: {
      Mp3Image image{};
      if (ReadMp3Header(data, size, &image) != 0) return 1;
      m_Mp3Format = image.format;
      m_pSrc = data + image.frameStart;
      m_dwSrcSize = image.audioEnd - image.frameStart;
      m_dwSourceChunk = kFramesPerChunk * image.frameLength;
      return OpenStream(Mp3WaveFormat(image.format), m_pSrc, m_dwSourceChunk);
    }
    case plat::WaveParse::kOk:
      break;
  }
  const WAVEFORMATEX& format = wave.format.header;
  m_pSrc = wave.samples.data();
  m_dwSrcSize = static_cast<u32>(wave.samples.size());
  m_dwSourceChunk = format.nBlockAlign;
  // MP3 in a WAVE usually gives a block align of 1: one byte never holds a whole frame, so it is
  // converted in frames as a raw MP3 is.
  if (format.wFormatTag == WAVE_FORMAT_MPEGLAYER3 && format.nSamplesPerSec) {
    // A layer III frame holds 1152 samples: 16,000 bytes a second at 44,100 Hz gives 417 bytes a
    // frame, so ten frames make a 4,170-byte chunk.
    const u64 frame = static_cast<u64>(format.nAvgBytesPerSec) * 1152 / format.nSamplesPerSec;
    m_dwSourceChunk =
        static_cast<u32>(std::clamp<u64>(kFramesPerChunk * frame, m_dwSourceChunk, 1u << 20));
  }
  if (m_dwSourceChunk == 0) return 1;
  return OpenStream(wave.format, m_pSrc, m_dwSourceChunk, wave.factFrames);
}

u32 CMp3::OpenMemory(const u8* data, u32 size) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  Close();
  try {
    m_Copy.assign(data, data + size);
  } catch (const std::bad_alloc&) {
    plat::DebugOutput("CSoundBuffer:CreateStreamSoundBuffer メモリたりまへん\n");
    return 1;
  }
  if (const u32 r = Open(m_Copy.data(), size)) {
    Close();
    return r;
  }
  m_dwPcmCapacity = kChunksBuffered * GetChunkPcmSize();
  if (m_dwSrcSize < m_dwPcmCapacity) {
    Close();
    return 1;
  }
  m_Pcm.assign(m_dwPcmCapacity, 0);
  Fill(0);
  return 0;
}

// Converts until a worst-case chunk no longer fits (2), a full chunk yields nothing (3) or the
// source ends (0). A source of 10,000 bytes in chunks of 4,170 ends on its third chunk, of 1,660;
// an exact multiple ends on an empty one.
u32 CMp3::Fill(u32 loop) {
  for (;;) {
    std::lock_guard<CCriticalSection> lock(m_Lock);
    if (m_dwBuffered + GetChunkPcmSize() > m_dwPcmCapacity) return 2;
    const u32 length = std::min(m_dwSourceChunk, m_dwSrcSize - m_dwSrcPos);
    u32 produced = 0;
    if (length > 0) {
      ConvertChunk(m_pSrc + m_dwSrcPos, length, m_Pcm.data() + m_dwBuffered,
                   m_dwPcmCapacity - m_dwBuffered, &produced);
    }
    // A last, shorter chunk that gives nothing (a cut frame, a part block) still ends the
    // source, so a looping stream goes round instead of stopping.
    if (length == m_dwSourceChunk && produced == 0) return 3;
    if (length < m_dwSourceChunk) {
      g_ErrorLog.Write("Mp3Fileの終端に来てるもよう");
      m_dwEndReached = 1;
      m_dwBuffered += produced;
      // The short chunk is used up: converting it again at every refill would repeat the end
      // of the sound for ever.
      m_dwConsumed += length;
      m_dwSrcPos += length;
      if (loop) {
        m_dwSrcPos = 0;
      } else {
        // This silence is not counted in m_dwBuffered, so CopyPcm can still tell that the sound
        // has run out.
        std::memset(m_Pcm.data() + m_dwBuffered, 0, m_dwPcmCapacity - m_dwBuffered);
      }
      return 0;
    }
    m_dwBuffered += produced;
    m_dwConsumed += length;
    m_dwSrcPos += length;
  }
}

u32 CMp3::CopyPcm(u8* dest, u32 size, u32 loop) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (m_Pcm.empty()) return 1;
  while (m_dwBuffered < size) {
    g_ErrorLog.Printf(
        "CMp3::CopyPcmで有効なバッファサイズより大きいサイズを要求された ValidSize %d demandSize "
        "%d",
        m_dwBuffered, size);
    std::memcpy(dest, m_Pcm.data(), m_dwBuffered);
    dest += m_dwBuffered;
    size -= m_dwBuffered;
    m_dwBuffered = 0;
    Fill(loop);
    // A refill that adds nothing means the end: the rest of dest becomes silence and 99 reports
    // it.
    if (m_dwBuffered == 0) {
      std::memset(dest, 0, size);
      return 99;
    }
  }
  std::memcpy(dest, m_Pcm.data(), size);
  std::memmove(m_Pcm.data(), m_Pcm.data() + size, m_dwBuffered - size);
  m_dwBuffered -= size;
  // The usual result is 2, which means the buffer is topped up, not that the copy failed.
  return Fill(loop);
}

void CMp3::Rewind() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  m_dwSrcPos = m_dwBuffered = m_dwConsumed = m_dwEndReached = 0;
  // What the converter still holds belongs to the old position, so it is reset before Fill
  // converts from the start.
  RestartStream();
  if (!m_Pcm.empty()) Fill(0);
}

u32 CMp3::Close() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  // OpenMemory can fail with the image copied but no converter open; the copy alone is then reason
  // to clean up.
  if (!IsOpen() && m_Copy.empty()) return 1;
  CAcm::Close();
  m_Copy.clear();
  m_Copy.shrink_to_fit();
  m_Pcm.clear();
  m_Pcm.shrink_to_fit();
  m_dwConsumed = m_dwEndReached = m_dwSourceChunk = m_dwBuffered = 0;
  m_dwSrcSize = m_dwSrcPos = m_dwPcmCapacity = 0;
  m_pSrc = nullptr;
  return 0;
}
