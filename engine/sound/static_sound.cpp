/*
 * Turns a sound image in memory into PCM in two stages. OpenSource finds out what the image is,
 * opens the decoder it needs and records the choice in out->source; DecodeStaticSoundPieces
 * switches on that value, first for the formats and the size, then for the decoding itself. The
 * sink is told the size before the first piece arrives, and a false from it ends the work.
 * DecodeStaticSound is the same run with a sink that appends to out->pcm.
 */
#include "engine/sound/static_sound.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/error_log.h"
#include "engine/sound/acm.h"
#include "engine/sound/ogg_vorbis.h"
#include "platform/codecs.h"

namespace {

// Opens the image's decoder: the code of the step that failed, or 0.
u32 OpenSource(const u8* data, u32 size, plat::WaveImage* wave, CAcm* acm, COggVorbis* ogg,
               StaticSound* out) {
  switch (plat::ParseWave(std::span(data, data ? size : 0), wave)) {
    case plat::WaveParse::kNotOpened:
      g_ErrorLog.Write("CSoundBuffer::CreateStaticSoundBuffer : mmioOpenの失敗");
      return 2;
    case plat::WaveParse::kNotWave:
      // An image that is not RIFF is tried as MP3 first and as Ogg second, so when both refuse it
      // the caller gets the Ogg decoder's code.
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
  // Provisional: a tag other than PCM changes this to kConvertedWave once the converter has
  // accepted the format.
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

u32 DecodeStaticSoundPieces(const u8* data, u32 size, StaticSound* out, PcmSink& sink) {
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
    // MP3 and converted WAVE share this branch, since both get their PCM format and size from the
    // converter.
    default:
      out->sourceFormat =
          out->source == SoundSource::kMp3 ? acm.GetMp3Format().wfx : wave.format.header;
      out->format = *acm.GetPcmFormat();
      bytes = acm.GetChunkPcmSize();
      break;
  }
  // Checked before a claimed length is allocated.
  if (bytes > kMaxSoundBytes) {
    g_ErrorLog.Write("CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
    return 7;
  }
  sink.Expect(bytes);
  // A variable-bitrate MP3 can give more than its first header promises: that is taken too
  // rather than cut off, up to what a buffer holds.
  u64 total = 0;
  // Kept apart from `stopped` because write answers false both for an overrun and for a sink that
  // gives up; the last line needs to tell 7 from 10.
  bool tooLarge = false;
  auto write = [&](const u8* pcm, u32 n) {
    // Counted before the sink sees the piece, so the one that would pass the limit is not
    // delivered.
    total += n;
    tooLarge = total > kMaxSoundBytes;
    return !tooLarge && sink.Write(pcm, n);
  };
  u32 stopped = 0;
  switch (out->source) {
    case SoundSource::kOggVorbis: {
      std::vector<u8> piece(64 * 1024);
      // For 150000 bytes the pieces are 65536, 65536 and 18928.
      for (u32 done = 0; done < bytes && !stopped; done += static_cast<u32>(piece.size())) {
        const u32 n = std::min(static_cast<u32>(piece.size()), bytes - done);
        ogg.Read(piece.data(), n, 0);
        if (!write(piece.data(), n)) stopped = 10;
      }
      break;
    }
    case SoundSource::kPcmWave:
      // An empty data chunk succeeds without a call to Write.
      if (bytes && !write(wave.samples.data(), bytes)) stopped = 10;
      break;
    default:
      stopped = acm.ConvertPieces(write);
      if (stopped == 3) {
        g_ErrorLog.Write("CSoundBuffer::Acmでの変換に失敗");
        return 9;
      }
      break;
  }
  return tooLarge ? 7 : stopped;
}

u32 DecodeStaticSound(const u8* data, u32 size, StaticSound* out) {
  // The whole sound in out's PCM, made once at the size expected.
  struct Whole : PcmSink {
    PcmBytes& pcm;
    explicit Whole(PcmBytes& p) : pcm(p) {}
    // Reserves without changing the size; the slack lets a conversion run a little past the
    // promise without moving the vector.
    void Expect(u32 bytes) override { pcm.reserve(bytes + CAcm::kConvertSlack); }
    bool Write(const u8* bytes, u32 n) override {
      pcm.insert(pcm.end(), bytes, bytes + n);
      return true;
    }
  } whole(out->pcm);
  out->pcm.clear();
  // Pieces appended before a failure stay in out->pcm, so check the result before using it.
  return DecodeStaticSoundPieces(data, size, out, whole);
}
