#include "engine/sound/static_sound.h"

#include <cstring>
#include <span>

#include "engine/error_log.h"
#include "engine/sound/acm.h"
#include "engine/sound/ogg_vorbis.h"
#include "platform/codecs.h"

namespace {

// The device refuses larger buffers; checked before a claimed length is allocated.
constexpr u32 kMaxSoundBytes = 0x0FFFFFFF;

// Opens the image's decoder: the code of the step that failed, or 0.
u32 OpenSource(const u8* data, u32 size, plat::WaveImage* wave, CAcm* acm, COggVorbis* ogg,
               StaticSound* out) {
  switch (plat::ParseWave(std::span(data, data ? size : 0), wave)) {
    case plat::WaveParse::kNotOpened:
      g_ErrorLog.Write("CSoundBuffer::CreateStaticSoundBuffer : mmioOpenの失敗");
      return 2;
    case plat::WaveParse::kNotWave:
      if (acm->Open(data, size) == 0) {
        out->source = SoundSource::kMp3;
        return 0;
      }
      if (const u32 r = ogg->OpenMemory(data, size); r != 0) {
        g_ErrorLog.Write("CSoundBuffer::CreateStaticSoundBuffer : Waveファイルでない");
        return r;
      }
      out->source = SoundSource::kOggVorbis;
      return 0;
    case plat::WaveParse::kNoFormat:
      g_ErrorLog.Write("CSoundBuffer::CreateStaticSoundBuffer : fmtチャンクが指定できない");
      return 4;
    case plat::WaveParse::kNoData:
      g_ErrorLog.Write("CSoundBuffer::CreateStaticSoundBuffer : データチャンクなさげ");
      return 5;
    case plat::WaveParse::kBadFormat:
      g_ErrorLog.Write("CSoundBuffer::非対応のWAVE FORMAT " +
                       plat::WaveFormatProblem(wave->format.header));
      return 6;
    case plat::WaveParse::kOk:
      break;
  }
  out->source = SoundSource::kPcmWave;
  if (wave->format.header.wFormatTag == WAVE_FORMAT_PCM) return 0;
  // The whole data chunk is one conversion.
  if (acm->OpenStream(wave->format, wave->samples.data(), static_cast<u32>(wave->samples.size()),
                      wave->factFrames) != 0) {
    g_ErrorLog.Write("CSoundBuffer::非対応のWAVE FORMAT");
    return 6;
  }
  out->source = SoundSource::kConvertedWave;
  return 0;
}

}  // namespace

u32 DecodeStaticSound(const u8* data, u32 size, StaticSound* out) {
  plat::WaveImage wave;
  CAcm acm;
  COggVorbis ogg;
  if (const u32 r = OpenSource(data, size, &wave, &acm, &ogg, out)) return r;

  u32 bytes;
  switch (out->source) {
    case SoundSource::kOggVorbis:
      out->sourceFormat = out->format = *ogg.GetFormat();
      bytes = ogg.GetTotalBytes();
      break;
    case SoundSource::kPcmWave:
      out->sourceFormat = out->format = wave.format.header;
      bytes = static_cast<u32>(wave.samples.size());
      break;
    default:
      out->sourceFormat =
          out->source == SoundSource::kMp3 ? acm.GetMp3Format().wfx : wave.format.header;
      out->format = *acm.GetPcmFormat();
      bytes = acm.GetChunkPcmSize();
      break;
  }
  if (bytes > kMaxSoundBytes) {
    g_ErrorLog.Write("CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
    return 7;
  }
  out->pcm.resize(bytes + CAcm::kConvertSlack);
  switch (out->source) {
    case SoundSource::kOggVorbis:
      ogg.Read(out->pcm.data(), bytes, 0);
      break;
    case SoundSource::kPcmWave:
      std::memcpy(out->pcm.data(), wave.samples.data(), bytes);
      break;
    default:
      if (acm.ConvertAll(out->pcm.data()) != 0) {
        g_ErrorLog.Write("CSoundBuffer::Acmでの変換に失敗");
        return 9;
      }
      bytes = acm.GetConvertedSize();
      break;
  }
  out->pcm.resize(bytes);
  // A variable-bitrate MP3 can give more than its first header promises: the converter kept the
  // rest, and it is taken too rather than cut off.
  u8 rest[16384];
  u32 produced = 0;
  while (acm.IsOpen() && acm.ConvertChunk(nullptr, 0, rest, sizeof(rest), &produced) == 0 &&
         produced > 0) {
    out->pcm.insert(out->pcm.end(), rest, rest + produced);
  }
  return out->pcm.size() > kMaxSoundBytes ? 7 : 0;
}
