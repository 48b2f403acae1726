/*
 * Decodes a sound file into a PCM sink, explains in words why one is refused, and can write the
 * result as a 16-bit WAVE. DecodeSoundFile wraps the caller's sink to count the bytes passing
 * through, and DescribeSound turns that count into a length. WaveFileSink is one such sink: Expect
 * comes first, then the Write calls, then Finish, which corrects the header if the announced size
 * was wrong.
 */
#include "tools/lib/sound_file.h"

#include <cstdio>
#include <vector>

#include "platform/codecs.h"
#include "tools/lib/sound_writer.h"

namespace tools {

namespace {

// The decoder gives only a code, so the image is parsed again here to find the details worth
// telling.
std::string Reason(u32 code, std::span<const u8> image) {
  if (image.empty()) return "empty file";
  plat::WaveImage wave;
  const plat::WaveParse parsed = plat::ParseWave(image, &wave);
  switch (code) {
    case 3:
      return "an Ogg Vorbis stream that does not open, or whose channels or rate the mixer "
             "cannot play";
    case 4:
      return "WAVE without a whole fmt chunk";
    case 5:
      return "WAVE without a data chunk";
    case 6: {
      // A format the parser rejects gets its particular problem named; any other is reported by
      // its tag in hexadecimal.
      if (parsed == plat::WaveParse::kBadFormat) {
        return "WAVE that cannot be played: " + plat::WaveFormatProblem(wave.format.header);
      }
      char text[64];
      std::snprintf(text, sizeof(text), "WAVE format 0x%04X is not supported",
                    wave.format.header.wFormatTag);
      return text;
    }
    case 7:
      return "sound too large";
    case 9:
      return "the sound data does not decode";
    default:
      return parsed == plat::WaveParse::kNotWave ? "not a WAVE, MP3 or Ogg Vorbis sound"
                                                 : "unreadable sound";
  }
}

std::string Kind(const StaticSound& s) {
  switch (s.source) {
    case SoundSource::kOggVorbis:
      return "Ogg Vorbis";
    case SoundSource::kMp3:
      return "MP3";
    case SoundSource::kPcmWave:
      return "PCM WAVE";
    default: {
      char text[32];
      std::snprintf(text, sizeof(text), "WAVE format 0x%04X", s.sourceFormat.wFormatTag);
      return text;
    }
  }
}

}  // namespace

bool DecodeSoundFile(std::span<const u8> image, StaticSound* sound, PcmSink& sink, u64* pcmBytes,
                     std::string* reason) {
  plat::WaveImage wave;
  // A WAVE whose data chunk runs past the end of the file is refused before anything reaches the
  // sink.
  if (plat::ParseWave(image, &wave) == plat::WaveParse::kOk && wave.cut) {
    *reason = "data chunk claims more bytes than the file holds";
    return false;
  }
  // The decoder takes a 32-bit size, and the cast below would silently drop the upper bits of a
  // larger one.
  if (image.size() > 0xFFFFFFFFu) {
    *reason = "sound too large";
    return false;
  }
  // Counts what passes on to the sink.
  struct Counted : PcmSink {
    PcmSink& to;
    u64 bytes = 0;
    explicit Counted(PcmSink& s) : to(s) {}
    void Expect(u32 n) override { to.Expect(n); }
    bool Write(const u8* pcm, u32 n) override {
      bytes += n;
      return to.Write(pcm, n);
    }
  } counted(sink);
  const u32 code =
      DecodeStaticSoundPieces(image.data(), static_cast<u32>(image.size()), sound, counted);
  *pcmBytes = counted.bytes;
  // This code fails with an empty reason, which lets the caller tell it from the failures that are
  // explained.
  if (code == 10) {
    reason->clear();
    return false;
  }
  if (code != 0) {
    *reason = Reason(code, image);
    return false;
  }
  // Less than one whole frame counts as no sound: 16-bit stereo has 4 bytes a frame, so 3 bytes
  // are refused.
  if (counted.bytes < sound->format.nBlockAlign) {
    *reason = "no sound in the file";
    return false;
  }
  return true;
}

std::string DescribeSound(const StaticSound& s, u64 pcmBytes) {
  // 176,400 bytes at 4 a frame are 44,100 frames, or 1.000 s at 44,100 Hz. The block size and rate
  // must not be zero. Rate and channels are those of the decoded sound, but the bits are the
  // source's.
  const u32 frames = static_cast<u32>(pcmBytes / s.format.nBlockAlign);
  char text[256];
  std::snprintf(text, sizeof(text),
                "kind: %s\nrate: %u\nchannels: %u\nbits: %u\nlength: %u frames (%.3f s)\n",
                Kind(s).c_str(), s.format.nSamplesPerSec, s.format.nChannels,
                s.sourceFormat.wBitsPerSample, frames,
                static_cast<double>(frames) / s.format.nSamplesPerSec);
  return text;
}

// The decoder holds a sound to 0x0FFFFFFF bytes, so twice that fits a WAVE's sizes.
std::vector<u8> WaveFileSink::Header(u64 pcmBytes) const {
  // 8-bit input doubles in size when widened; otherwise an odd last byte is left out, so 7 bytes
  // count as 6.
  const u64 data = m_widen ? 2 * pcmBytes : pcmBytes & ~u64{1};
  return WaveHeader(PcmFormatChunk(m_formats.format.nChannels, m_formats.format.nSamplesPerSec, 16),
                    static_cast<u32>(data));
}

void WaveFileSink::Expect(u32 bytes) {
  // Chosen here for the whole sound, so Expect has to come before the first Write.
  m_widen = m_formats.format.wBitsPerSample == 8;
  m_expected = bytes;
  m_ok = m_out.Write(Header(bytes));
}

bool WaveFileSink::Write(const u8* pcm, u32 bytes) {
  if (!m_ok) return false;
  // Counts the bytes as received, before widening or trimming, because Header makes that
  // adjustment itself.
  m_written += bytes;
  // 16-bit PCM comes in whole samples: only a PCM WAVE's data, given in one piece, can be odd.
  if (!m_widen) return m_ok = m_out.Write(std::span(pcm, bytes & ~u32{1}));
  m_piece.resize(2 * static_cast<std::size_t>(bytes));
  for (u32 i = 0; i < bytes; ++i) {
    // Unsigned 8-bit samples centre on 128 and signed 16-bit ones on 0: 128 gives 0, 255 gives
    // 32512 and 0 gives -32768. The low byte is stored first, as WAVE needs.
    const u16 v = static_cast<u16>((pcm[i] - 128) * 256);
    m_piece[2 * i] = static_cast<u8>(v);
    m_piece[2 * i + 1] = static_cast<u8>(v >> 8);
  }
  // A failed write stays in m_ok, so later writes and Finish fail too.
  return m_ok = m_out.Write(m_piece);
}

bool WaveFileSink::Finish() {
  if (!m_ok) return false;
  const std::vector<u8> header = Header(m_written);
  // The header is rewritten in place only when the bytes received call for a different one than
  // was announced.
  return header == Header(m_expected) || m_out.Rewrite(0, header);
}

}  // namespace tools
