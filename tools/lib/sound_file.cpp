#include "tools/lib/sound_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/codecs.h"
#include "tools/lib/sound_writer.h"

namespace tools {

namespace {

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

bool DecodeSoundFile(std::span<const u8> image, StaticSound* sound, std::string* reason) {
  plat::WaveImage wave;
  if (plat::ParseWave(image, &wave) == plat::WaveParse::kOk && wave.cut) {
    *reason = "data chunk claims more bytes than the file holds";
    return false;
  }
  if (image.size() > 0xFFFFFFFFu) {
    *reason = "sound too large";
    return false;
  }
  if (const u32 code = DecodeStaticSound(image.data(), static_cast<u32>(image.size()), sound)) {
    *reason = Reason(code, image);
    return false;
  }
  if (sound->pcm.size() < sound->format.nBlockAlign) {
    *reason = "no sound in the file";
    return false;
  }
  return true;
}

std::string DescribeSound(const StaticSound& s) {
  const u32 frames = static_cast<u32>(s.pcm.size() / s.format.nBlockAlign);
  char text[256];
  std::snprintf(text, sizeof(text),
                "kind: %s\nrate: %u\nchannels: %u\nbits: %u\nlength: %u frames (%.3f s)\n",
                Kind(s).c_str(), s.format.nSamplesPerSec, s.format.nChannels,
                s.sourceFormat.wBitsPerSample, frames,
                static_cast<double>(frames) / s.format.nSamplesPerSec);
  return text;
}

bool WriteWavePcm16(const StaticSound& s, OutputFile& out) {
  const bool widen = s.format.wBitsPerSample == 8;
  // Whole samples; the decoder holds a sound to 0x0FFFFFFF bytes, so twice that fits a WAVE.
  const std::size_t bytes = widen ? 2 * s.pcm.size() : s.pcm.size() & ~std::size_t{1};
  const std::vector<u8> header = WaveHeader(
      PcmFormatChunk(s.format.nChannels, s.format.nSamplesPerSec, 16), static_cast<u32>(bytes));
  if (!out.Write(header)) return false;
  if (!widen) return out.Write(std::span(s.pcm.data(), static_cast<std::size_t>(bytes)));
  // Widened a piece at a time, in the cache on its way to the file.
  std::vector<u8> piece(64 * 1024);
  for (std::size_t at = 0; at < s.pcm.size(); at += piece.size() / 2) {
    const std::size_t n = std::min(piece.size() / 2, s.pcm.size() - at);
    for (std::size_t i = 0; i < n; ++i) {
      const u16 v = static_cast<u16>((s.pcm[at + i] - 128) * 256);
      piece[2 * i] = static_cast<u8>(v);
      piece[2 * i + 1] = static_cast<u8>(v >> 8);
    }
    if (!out.Write(std::span(piece.data(), 2 * n))) return false;
  }
  return true;
}

}  // namespace tools
