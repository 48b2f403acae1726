// snd: sound files through the game's own decoders.
//   snd info FILE          kind, rate, channels, bits and length
//   snd decode IN OUT.wav  the decoded sound as a 16-bit PCM WAVE at the input's own rate and
//                          channel count (8-bit PCM widened as (x - 128) << 8)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/sound/static_sound.h"
#include "platform/codecs.h"
#include "platform/file.h"
#include "tools/lib/sound_writer.h"

namespace {

constexpr const char* kUsage =
    "usage: snd info FILE\n"
    "       snd decode IN OUT.wav\n"
    "Reads a PCM or compressed WAVE (MS ADPCM, IMA ADPCM, A-law, u-law, GSM 6.10), a raw MP3 or\n"
    "an Ogg Vorbis file the way the game loads a sound. decode writes it as 16-bit PCM WAVE.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "snd: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

std::string Reason(u32 code, const std::vector<u8>& image) {
  plat::WaveImage wave;
  const plat::WaveParse parsed = plat::ParseWave(image, &wave);
  if (image.empty()) return "empty file";
  switch (code) {
    case 4:
      return "WAVE without a whole fmt chunk";
    case 5:
      return "WAVE without a data chunk";
    case 6: {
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

// Decodes a file, or says why not.
bool Load(const std::string& path, StaticSound* sound, int* status) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *status = Fail(path, "cannot open");
    return false;
  }
  const std::vector<u8> image(std::istreambuf_iterator<char>(in), {});
  plat::WaveImage wave;
  if (plat::ParseWave(image, &wave) == plat::WaveParse::kOk && wave.cut) {
    *status = Fail(path, "data chunk claims more bytes than the file holds");
    return false;
  }
  if (const u32 code = DecodeStaticSound(image.data(), static_cast<u32>(image.size()), sound)) {
    *status = Fail(path, Reason(code, image));
    return false;
  }
  if (sound->pcm.size() < sound->format.nBlockAlign) {
    *status = Fail(path, "no sound in the file");
    return false;
  }
  return true;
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

int Info(const std::string& path) {
  StaticSound s;
  int status = 0;
  if (!Load(path, &s, &status)) return status;
  const u32 frames = static_cast<u32>(s.pcm.size() / s.format.nBlockAlign);
  std::printf("kind: %s\nrate: %u\nchannels: %u\nbits: %u\nlength: %u frames (%.3f s)\n",
              Kind(s).c_str(), s.format.nSamplesPerSec, s.format.nChannels,
              s.sourceFormat.wBitsPerSample, frames,
              static_cast<double>(frames) / s.format.nSamplesPerSec);
  return 0;
}

int Decode(const std::string& in, const std::string& out) {
  StaticSound s;
  int status = 0;
  if (!Load(in, &s, &status)) return status;
  std::vector<i16> samples;
  if (s.format.wBitsPerSample == 8) {
    for (u8 b : s.pcm) samples.push_back(static_cast<i16>((b - 128) * 256));
  } else {
    samples.resize(s.pcm.size() / 2);
    std::memcpy(samples.data(), s.pcm.data(), samples.size() * 2);
  }
  const std::vector<u8> wave =
      tools::WavePcm16(samples, s.format.nChannels, s.format.nSamplesPerSec);
  if (!plat::WriteHostFileAtomic(out, wave)) return Fail(out, "cannot write");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "decode") == 0) return Decode(argv[2], argv[3]);
  return Usage();
}
