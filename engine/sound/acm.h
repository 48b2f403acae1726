#pragma once
// Compressed sound to PCM through the platform's converter: a compressed WAVE format, or a raw
// MP3 image from its first frame header. CAcm converts all at once; CMp3 chunk by chunk.
#include <functional>
#include <memory>

#include "platform/codecs.h"
#include "platform/types.h"

struct MPEGLAYER3WAVEFORMAT {
  WAVEFORMATEX wfx;
  u16 wID;
  u32 fdwFlags;
  u16 nBlockSize;
  u16 nFramesPerBlock;
  u16 nCodecDelay;
};

inline constexpr u16 MPEGLAYER3_ID_MPEG = 1;
inline constexpr u32 MPEGLAYER3_FLAG_PADDING_OFF = 2;

// Where the audio of a raw MP3 image lies, from its first frame header.
struct Mp3Image {
  u32 frameStart;   // the first frame header
  u32 audioEnd;     // before a trailing ID3v1 tag
  u32 frameLength;  // bytes of one frame at the header's bitrate
  MPEGLAYER3WAVEFORMAT format;
};

// 0, or the refusal codes of CAcm::Open: 5 too small, 6 no room after the ID3v2 tag, 7 and 8 no
// MPEG-1 frame sync, 1 a header field that is not a valid value.
u32 ReadMp3Header(const u8* data, u32 size, Mp3Image* out);
// The converter's view of an MP3 format: the header plus its 12 extra bytes.
plat::WaveFormat Mp3WaveFormat(const MPEGLAYER3WAVEFORMAT& format);

class CAcm {
 public:
  CAcm();
  virtual u32 Open(const u8* data, u32 size);
  // `totalFrames` (0: none) ends the output where a WAVE's fact chunk says the sound ends.
  virtual u32 OpenStream(const plat::WaveFormat& format, const u8* source, u32 chunkLength,
                         u32 totalFrames = 0);
  // Writes at most GetChunkPcmSize() + 4,096 bytes.
  virtual u32 ConvertAll(u8* dest);
  // Converts the whole source as ConvertAll does (and everything the converter keeps after it),
  // handing the PCM to write(bytes, size) a piece at a time, so that neither is ever whole in
  // memory. 0; 1 not open; 3 the conversion failed; 10 write returned false.
  u32 ConvertPieces(const std::function<bool(const u8*, u32)>& write);
  virtual ~CAcm();
  CAcm(const CAcm&) = delete;
  CAcm& operator=(const CAcm&) = delete;

  // Writes at most `capacity` bytes; what does not fit comes out of the next conversion.
  u32 ConvertChunk(const u8* source, u32 length, u8* dest, u32 capacity, u32* produced);
  bool IsOpen() const { return m_bOpen != 0; }
  const WAVEFORMATEX* GetPcmFormat() const { return m_bOpen ? &m_PcmFormat : nullptr; }
  u32 GetChunkPcmSize() const { return m_bOpen ? m_dwPcmPerChunk : 0; }
  u32 GetConvertedSize() const { return m_dwConverted; }
  const MPEGLAYER3WAVEFORMAT& GetMp3Format() const { return m_Mp3Format; }
  void Close();

  static constexpr u32 kConvertSlack = 4096;

 protected:
  // Starts the converter over, as at the first chunk.
  void RestartStream();

  plat::WaveFormat m_SrcFormat;
  const u8* m_pSource = nullptr;
  u32 m_dwChunkLength = 0;
  WAVEFORMATEX m_PcmFormat{};
  std::unique_ptr<plat::SoundConverter> m_hStream;
  u32 m_dwConverted = 0;
  u32 m_dwPcmPerChunk = 0;
  MPEGLAYER3WAVEFORMAT m_Mp3Format{};
  u8 m_bOpen = 0;
};
