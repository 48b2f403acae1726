#include "engine/sound/acm.h"

#include <cstring>
#include <span>

#include "platform/debug_output.h"

namespace {

// MPEG-1 bitrates in kbit/s by the header's layer bits (3 layer I, 2 layer II, 1 layer III).
constexpr u32 kBitrates[4][16] = {
    {},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
};
constexpr u32 kRates[4] = {44100, 48000, 32000, 0};

}  // namespace

u32 ReadMp3Header(const u8* data, u32 size, Mp3Image* out) {
  if (size < 129) return 5;
  u64 start = 0;
  if (std::memcmp(data, "ID3", 3) == 0) {
    start = 10 + ((static_cast<u64>(data[6]) * 128 + data[7]) * 128 + data[8]) * 128 + data[9];
    if (size <= start + 128) return 6;
  }
  const u8* h = data + start;
  if (h[0] != 0xFF) return 7;
  if ((h[1] & 0xF8) != 0xF8) return 8;
  const u32 layer = (h[1] >> 1) & 3;
  if (layer == 0) {
    plat::DebugOutput("CAcm::Open MP3が無効なレイヤ");
    return 1;
  }
  const u32 bitrate = kBitrates[layer][h[2] >> 4];
  const u32 rate = kRates[(h[2] >> 2) & 3];
  // Free-format, reserved bitrate and reserved rate headers give no frame length: refused
  // rather than divided by.
  if (bitrate == 0 || rate == 0) return 1;
  const u16 channels = (h[3] & 0xC0) == 0xC0 ? 1 : 2;
  const u32 frameLength = bitrate * 144000 / rate;

  MPEGLAYER3WAVEFORMAT& f = out->format;
  f.wfx = {WAVE_FORMAT_MPEGLAYER3, channels, rate, bitrate * 1000 / 8, 1, 0, 12};
  f.wID = MPEGLAYER3_ID_MPEG;
  f.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  f.nBlockSize = static_cast<u16>(frameLength);
  f.nFramesPerBlock = 1;
  f.nCodecDelay = 1393;
  out->frameStart = static_cast<u32>(start);
  out->audioEnd = std::memcmp(data + size - 128, "TAG", 3) == 0 ? size - 128 : size;
  out->frameLength = frameLength;
  return 0;
}

plat::WaveFormat Mp3WaveFormat(const MPEGLAYER3WAVEFORMAT& format) {
  plat::WaveFormat out{format.wfx, {}};
  const u32 fields[5][2] = {{format.wID, 2},
                            {format.fdwFlags, 4},
                            {format.nBlockSize, 2},
                            {format.nFramesPerBlock, 2},
                            {format.nCodecDelay, 2}};
  for (const auto& [value, bytes] : fields) {
    for (u32 i = 0; i < bytes; ++i) out.extra.push_back(static_cast<u8>(value >> (8 * i)));
  }
  return out;
}

CAcm::CAcm() = default;

CAcm::~CAcm() { Close(); }

// The converter starts at the frame header itself: beginning after its four bytes, as the
// header's own figures would suggest, loses the whole first frame to resynchronisation.
u32 CAcm::Open(const u8* data, u32 size) {
  Mp3Image image{};
  if (const u32 r = ReadMp3Header(data, size, &image)) return r;
  m_Mp3Format = image.format;
  return OpenStream(Mp3WaveFormat(image.format), data + image.frameStart,
                    image.audioEnd - image.frameStart);
}

u32 CAcm::OpenStream(const plat::WaveFormat& format, const u8* source, u32 chunkLength,
                     u32 totalFrames) {
  Close();
  m_SrcFormat = format;
  m_pSource = source;
  m_dwChunkLength = chunkLength;
  if (!plat::SuggestPcmFormat(format, &m_PcmFormat)) return 1;
  m_hStream = plat::OpenSoundConverter(format, totalFrames);
  if (!m_hStream) return 2;
  m_dwPcmPerChunk = m_hStream->OutputBound(chunkLength);
  if (m_dwPcmPerChunk == 0) {
    m_hStream.reset();
    return 4;
  }
  m_bOpen = 1;
  return 0;
}

u32 CAcm::ConvertAll(u8* dest) {
  if (!m_bOpen) return 1;
  const std::span<const u8> source(m_pSource, m_dwChunkLength);
  if (!m_hStream->Convert(source, std::span(dest, m_dwPcmPerChunk + kConvertSlack),
                          &m_dwConverted)) {
    return 3;
  }
  return 0;
}

u32 CAcm::ConvertPieces(const std::function<bool(const u8*, u32)>& write) {
  if (!m_bOpen) return 1;
  // Source pieces whose PCM stays in the processor's cache on its way to write.
  constexpr u32 kSourcePiece = 8 * 1024;
  std::vector<u8> pcm(64 * 1024);
  for (u32 at = 0;; at += kSourcePiece) {
    u32 fed = at < m_dwChunkLength ? std::min(kSourcePiece, m_dwChunkLength - at) : 0;
    // What does not fit comes out of the calls that follow, with no more source.
    u32 produced = 0;
    do {
      if (!m_hStream->Convert(std::span(m_pSource + at, fed), pcm, &produced)) return 3;
      fed = 0;
      if (produced && !write(pcm.data(), produced)) return 10;
    } while (produced == pcm.size());
    if (at >= m_dwChunkLength) return 0;
  }
}

u32 CAcm::ConvertChunk(const u8* source, u32 length, u8* dest, u32 capacity, u32* produced) {
  *produced = 0;
  if (!m_bOpen) return 1;
  if (!m_hStream->Convert(std::span(source, length), std::span(dest, capacity), produced)) {
    return 3;
  }
  m_dwConverted = *produced;
  return 0;
}

void CAcm::RestartStream() {
  if (m_hStream) m_hStream->Reset();
}

void CAcm::Close() {
  m_hStream.reset();
  m_bOpen = 0;
  m_dwPcmPerChunk = 0;
  m_dwConverted = 0;
}
