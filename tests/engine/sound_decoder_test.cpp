// The decoders against independent ones: every kind a sound file comes in is made by Debian's
// encoders at test time and decoded here and by sox; and the refusals of malformed headers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/acm.h"
#include "engine/sound/mp3.h"
#include "engine/sound/ogg_vorbis.h"
#include "engine/sound/static_sound.h"
#include "platform/codecs.h"
#include "sound_test_env.h"
#include "tools/lib/sound_writer.h"

namespace fs = std::filesystem;

namespace {

std::vector<u8> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<u8>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// An MP3 in a WAVE as encoders write it: format 0x55, block align 1, and the fixed codec-delay
// figure of 1,393 in the format's extra bytes.
std::vector<u8> Mp3InWave(const std::vector<u8>& mp3) {
  Mp3Image header{};
  EXPECT_EQ(ReadMp3Header(mp3.data(), static_cast<u32>(mp3.size()), &header), 0u);
  const WAVEFORMATEX& f = header.format.wfx;
  std::vector<u8> fmt;
  auto put = [&](u32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) fmt.push_back(static_cast<u8>(v >> (8 * i)));
  };
  put(WAVE_FORMAT_MPEGLAYER3, 2);
  put(f.nChannels, 2);
  put(f.nSamplesPerSec, 4);
  put(f.nAvgBytesPerSec, 4);
  put(1, 2);
  put(0, 2);
  put(12, 2);
  put(MPEGLAYER3_ID_MPEG, 2);
  put(MPEGLAYER3_FLAG_PADDING_OFF, 4);
  put(header.frameLength, 2);
  put(1, 2);
  put(1393, 2);
  return tools::WaveImage(fmt, std::vector<u8>(mp3.begin() + header.frameStart, mp3.end()));
}

// A folder of fixtures made once for the suite.
class Fixtures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = fs::temp_directory_path() / ("zel_sound_" + std::to_string(getpid()));
    fs::create_directories(s_dir);
    WriteBytes(s_dir / "tone.wav",
               tools::WavePcm16(tools::Tone(44100, 2, 44100, 440, 12000), 2, 44100));
    WriteBytes(s_dir / "tone8k.wav",
               tools::WavePcm16(tools::Tone(8000, 1, 8000, 300, 12000), 1, 8000));
    WriteBytes(s_dir / "tone8.wav",
               tools::WavePcm8(tools::Tone(22050, 1, 5000, 300, 12000), 1, 22050));
    Run("sox tone.wav -e ms-adpcm adpcm.wav");
    Run("sox tone.wav -e ima-adpcm ima.wav");
    Run("sox tone.wav -e a-law alaw.wav");
    Run("sox tone.wav -e u-law ulaw.wav");
    Run("sox tone8k.wav -e gsm-full-rate gsm.wav");
    Run("lame --quiet -t -b 128 tone.wav tone.mp3");
    Run("lame --quiet -t -b 128 --tt Title --ta Artist --add-id3v2 tone.wav tagged.mp3");
  }
  static void TearDownTestSuite() { fs::remove_all(s_dir); }

  static void Run(const std::string& command) {
    const std::string line = "cd '" + s_dir.string() + "' && " + command + " 2>/dev/null";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  }
  static std::vector<u8> File(const std::string& name) { return ReadBytes(s_dir / name); }

  // sox's own decoding of a file, as 16-bit samples at the file's rate and channels.
  static std::vector<i16> SoxDecode(const std::string& name) {
    Run("sox " + name + " -e signed -b 16 ref_" + name + ".wav");
    const std::vector<u8> image = File("ref_" + name + ".wav");
    plat::WaveImage wave;
    EXPECT_EQ(plat::ParseWave(image, &wave), plat::WaveParse::kOk);
    return Samples16(wave.samples.data(), wave.samples.size());
  }

  static StaticSound Decode(const std::string& name) {
    const std::vector<u8> image = File(name);
    StaticSound sound;
    EXPECT_EQ(DecodeStaticSound(image.data(), static_cast<u32>(image.size()), &sound), 0u);
    return sound;
  }

  static fs::path s_dir;
};
fs::path Fixtures::s_dir;

// Signal-to-noise ratio of `got` against `want` in dB over the common length.
double SnrDb(const std::vector<i16>& want, const std::vector<i16>& got) {
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    signal += double(want[i]) * want[i];
    noise += double(want[i] - got[i]) * (want[i] - got[i]);
  }
  return noise == 0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

TEST_F(Fixtures, EveryKindAgreesWithAnIndependentDecoder) {
  // Exact where the format leaves decoders no choice; within a stated SNR where predictor
  // rounding (ADPCM) or the synthesis filter (MP3) may differ. A compressed WAVE ends at its fact
  // count (sox decodes the last block whole); an MP3 gives whole frames.
  constexpr std::size_t kToneSamples = 88200;
  struct Case {
    const char* file;
    SoundSource source;
    double minSnrDb;      // 0: exact
    std::size_t samples;  // 0: as many as sox gives
  } cases[] = {
      {"tone.wav", SoundSource::kPcmWave, 0, 0},
      {"alaw.wav", SoundSource::kConvertedWave, 0, 0},
      {"ulaw.wav", SoundSource::kConvertedWave, 0, 0},
      {"gsm.wav", SoundSource::kConvertedWave, 0, 0},
      {"adpcm.wav", SoundSource::kConvertedWave, 40, kToneSamples},
      {"ima.wav", SoundSource::kConvertedWave, 40, kToneSamples},
      {"tone.mp3", SoundSource::kMp3, 30, 40 * 1152 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const StaticSound sound = Decode(c.file);
    EXPECT_EQ(sound.source, c.source);
    EXPECT_EQ(sound.format.wBitsPerSample, 16);
    const std::vector<i16> ours = Samples16(sound.pcm.data(), sound.pcm.size());
    const std::vector<i16> ref = SoxDecode(c.file);
    if (c.minSnrDb == 0) {
      EXPECT_EQ(ours, ref);
    } else {
      EXPECT_EQ(ours.size(), c.samples);
      EXPECT_GT(SnrDb(ref, ours), c.minSnrDb);
    }
  }
}

TEST_F(Fixtures, OggVorbisAgreesWithAnIndependentDecoder) {
  const std::vector<i16> tone = tools::Tone(44100, 2, 30000, 440, 12000);
  WriteBytes(s_dir / "tone.ogg", tools::OggVorbis(tone, 2, 44100));
  const StaticSound sound = Decode("tone.ogg");
  EXPECT_EQ(sound.source, SoundSource::kOggVorbis);
  const std::vector<i16> ours = Samples16(sound.pcm.data(), sound.pcm.size());
  EXPECT_EQ(ours.size(), tone.size());
  EXPECT_GT(SnrDb(SoxDecode("tone.ogg"), ours), 60.0);
  EXPECT_GT(SnrDb(tone, ours), 20.0);
}

TEST_F(Fixtures, Id3TagsAroundAnMp3AreLeftOut) {
  EXPECT_EQ(Decode("tagged.mp3").pcm, Decode("tone.mp3").pcm);
}

TEST_F(Fixtures, Mp3InAWaveIsNotTrimmedByItsCodecDelay) {
  WriteBytes(s_dir / "mp3.wav", Mp3InWave(File("tone.mp3")));
  const StaticSound wave = Decode("mp3.wav");
  EXPECT_EQ(wave.source, SoundSource::kConvertedWave);
  EXPECT_EQ(wave.pcm, Decode("tone.mp3").pcm);
}

TEST_F(Fixtures, EightBitWaveIsCopiedAsItIs) {
  const StaticSound sound = Decode("tone8.wav");
  EXPECT_EQ(sound.format.wBitsPerSample, 8);  // a PCM WAVE is copied as it is
  EXPECT_EQ(sound.pcm.size(), 5000u);
}

// Streams converted chunk by chunk give what the whole conversion gives.
TEST_F(Fixtures, ChunkedConversionMatchesTheWholeOne) {
  Run("sox -n -r 44100 -c 2 long.wav synth 7 sine 300 sine 450 vol 0.4");
  Run("sox long.wav -e ms-adpcm long_adpcm.wav");
  Run("sox long.wav -e ima-adpcm long_ima.wav");
  Run("sox -n -r 8000 -c 1 -e gsm-full-rate long_gsm.wav synth 40 sine 300 vol 0.4");
  Run("sox -n -r 48000 -c 1 long48.wav synth 19 sine 300 vol 0.4");
  Run("lame --quiet -t -b 320 long48.wav long.mp3");
  WriteBytes(s_dir / "long_mp3.wav", Mp3InWave(File("long.mp3")));
  for (const char* name :
       {"long_adpcm.wav", "long_ima.wav", "long_gsm.wav", "long.mp3", "long_mp3.wav"}) {
    SCOPED_TRACE(name);
    const std::vector<u8> image = File(name);
    const StaticSound whole = Decode(name);
    CMp3 mp3;
    ASSERT_EQ(mp3.OpenMemory(image.data(), static_cast<u32>(image.size())), 0u);
    std::vector<u8> streamed;
    std::vector<u8> part(8820);
    u32 r = 0;
    while ((r = mp3.CopyPcm(part.data(), static_cast<u32>(part.size()), 0)) != 99) {
      streamed.insert(streamed.end(), part.begin(), part.end());
    }
    // The last, short request is zero-filled past the end.
    streamed.insert(streamed.end(), part.begin(), part.end());
    ASSERT_GE(streamed.size(), whole.pcm.size());
    EXPECT_TRUE(std::equal(whole.pcm.begin(), whole.pcm.end(), streamed.begin()));
    EXPECT_TRUE(std::all_of(streamed.begin() + static_cast<std::ptrdiff_t>(whole.pcm.size()),
                            streamed.end(), [](u8 b) { return b == 0; }));
    // After the end, every request is silence.
    std::vector<u8> after(100, 0xAA);
    EXPECT_EQ(mp3.CopyPcm(after.data(), 100, 0), 99u);
    EXPECT_EQ(after, std::vector<u8>(100, 0));
  }
}

TEST_F(Fixtures, ConversionIsTheSameWhateverRoomTheCallerGives) {
  // Decoded straight into the caller's room where whole frames fit at an aligned address, else
  // through the converter's own buffer: rooms of part of a frame, an odd address, and source
  // pieces of part of a block all give the PCM of one whole conversion, cut at the fact count.
  for (const char* name : {"ima.wav", "adpcm.wav", "gsm.wav", "alaw.wav"}) {
    SCOPED_TRACE(name);
    const std::vector<u8> image = File(name);
    plat::WaveImage wave;
    ASSERT_EQ(plat::ParseWave(image, &wave), plat::WaveParse::kOk);
    const PcmBytes whole = Decode(name).pcm;
    struct Case {
      std::size_t sourcePiece, room, offset;
    } cases[] = {{1 << 20, 1 << 22, 0}, {1000, 4096, 0}, {4096, 1, 0},
                 {333, 4097, 1},        {8192, 6, 1},    {64, 65536, 2}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.sourcePiece << " " << c.room << " " << c.offset);
      auto converter = plat::OpenSoundConverter(wave.format, wave.factFrames);
      ASSERT_TRUE(converter);
      std::vector<u8> out, room(c.room + c.offset);
      const std::span<u8> dest(room.data() + c.offset, c.room);
      u32 produced = 0;
      for (std::size_t at = 0; at < wave.samples.size(); at += c.sourcePiece) {
        std::size_t n = std::min(c.sourcePiece, wave.samples.size() - at);
        do {
          ASSERT_TRUE(converter->Convert(wave.samples.subspan(at, n), dest, &produced));
          out.insert(out.end(), dest.begin(), dest.begin() + produced);
          n = 0;
        } while (produced == c.room);
      }
      EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin(), whole.end()));
    }
  }
}

TEST(Mp3Header, RefusalsAsATable) {
  auto image = [](std::vector<u8> head, u32 size = 400) {
    head.resize(size, 0x55);
    return head;
  };
  std::vector<u8> id3 = image({'I', 'D', '3', 3, 0, 0, 0, 0, 2, 0x10});  // a 282-byte tag
  struct Case {
    const char* what;
    std::vector<u8> data;
    u32 code;
  } cases[] = {
      {"valid", image({0xFF, 0xFB, 0x90, 0x00}), 0},
      {"128 bytes", image({0xFF, 0xFB, 0x90, 0x00}, 128), 5},
      {"ID3 tag leaves 118 bytes", id3, 6},
      {"no 0xFF", image({0xFE, 0xFB, 0x90, 0x00}), 7},
      {"MPEG-2 sync", image({0xFF, 0xF3, 0x90, 0x00}), 8},
      {"layer bits 0", image({0xFF, 0xF9, 0x90, 0x00}), 1},
      {"free bitrate", image({0xFF, 0xFB, 0x00, 0x00}), 1},
      {"bad bitrate", image({0xFF, 0xFB, 0xF0, 0x00}), 1},
      {"reserved rate", image({0xFF, 0xFB, 0x9C, 0x00}), 1},
  };
  for (const Case& c : cases) {
    Mp3Image out{};
    EXPECT_EQ(ReadMp3Header(c.data.data(), static_cast<u32>(c.data.size()), &out), c.code)
        << c.what;
  }
  // 128 kbit/s at 44,100 Hz, mono: frame length 128 × 144,000 / 44,100.
  const std::vector<u8> mono = image({0xFF, 0xFB, 0x90, 0xC0});
  Mp3Image out{};
  ASSERT_EQ(ReadMp3Header(mono.data(), 400, &out), 0u);
  EXPECT_EQ(out.frameLength, 417u);
  EXPECT_EQ(out.format.wfx.nChannels, 1);
  EXPECT_EQ(out.format.wfx.nAvgBytesPerSec, 16000u);
  EXPECT_EQ(out.format.nCodecDelay, 1393);
  EXPECT_EQ(out.audioEnd, 400u);
  std::vector<u8> tagged = mono;
  std::copy_n("TAG", 3, tagged.end() - 128);
  ASSERT_EQ(ReadMp3Header(tagged.data(), 400, &out), 0u);
  EXPECT_EQ(out.audioEnd, 272u);
}

TEST(RiffWave, MalformedImagesAsATable) {
  const std::vector<u8> good = tools::WavePcm16(std::vector<i16>(8, 100), 1, 8000);
  auto with = [&](std::size_t at, std::vector<u8> bytes) {
    std::vector<u8> v = good;
    std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<std::ptrdiff_t>(at));
    return v;
  };
  std::vector<u8> truncatedData = good;
  truncatedData.resize(good.size() - 6);
  struct Case {
    const char* what;
    std::vector<u8> image;
    plat::WaveParse result;
    std::size_t samples;
  } cases[] = {
      {"good", good, plat::WaveParse::kOk, 16},
      {"empty", {}, plat::WaveParse::kNotOpened, 0},
      {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), plat::WaveParse::kNotWave, 0},
      {"not WAVE", with(8, {'A', 'V', 'I', ' '}), plat::WaveParse::kNotWave, 0},
      {"fmt of 14 bytes", with(16, {14}), plat::WaveParse::kNoFormat, 0},
      {"fmt beyond the file", with(16, {0xFF, 0xFF, 0, 0x10}), plat::WaveParse::kNoFormat, 0},
      {"no data chunk", with(36, {'d', 'a', 't', 'x'}), plat::WaveParse::kNoData, 0},
      {"data claims more than held", with(40, {0xFF, 0xFF, 0xFF, 0x7F}), plat::WaveParse::kOk, 16},
      {"data cut short", truncatedData, plat::WaveParse::kOk, 10},
      {"RIFF size beyond the file", with(4, {0xFF, 0xFF, 0xFF, 0xFF}), plat::WaveParse::kOk, 16},
      {"RIFF size cuts data", with(4, {40, 0, 0, 0}), plat::WaveParse::kOk, 4},
      // Formats no decoder may pass on: the mixer plays 1 or 2 channels at 100 to 200,000 Hz,
      // and a block align of 0 divides by zero.
      {"0 channels", with(22, {0, 0}), plat::WaveParse::kBadFormat, 0},
      {"3 channels", with(22, {3, 0}), plat::WaveParse::kBadFormat, 0},
      {"rate 0", with(24, {0, 0, 0, 0}), plat::WaveParse::kBadFormat, 0},
      {"rate 99", with(24, {99, 0, 0, 0}), plat::WaveParse::kBadFormat, 0},
      {"rate 2^32-1", with(24, {0xFF, 0xFF, 0xFF, 0xFF}), plat::WaveParse::kBadFormat, 0},
      {"rate 200000", with(24, {0x40, 0x0D, 0x03, 0}), plat::WaveParse::kOk, 16},
      {"block align 0", with(32, {0, 0}), plat::WaveParse::kBadFormat, 0},
      {"block align 4 for mono 16-bit", with(32, {4, 0}), plat::WaveParse::kBadFormat, 0},
      {"0 bits", with(34, {0, 0}), plat::WaveParse::kBadFormat, 0},
      {"24 bits", with(34, {24, 0}), plat::WaveParse::kBadFormat, 0},
      {"IMA ADPCM, 0 channels", with(20, {0x11, 0, 0, 0}), plat::WaveParse::kBadFormat, 0},
      {"IMA ADPCM, block align 0", with(20, {0x11, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0}),
       plat::WaveParse::kBadFormat, 0},
      {"MP3 with 0 bits", with(20, {0x55, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}),
       plat::WaveParse::kOk, 16},
  };
  for (const Case& c : cases) {
    plat::WaveImage wave;
    EXPECT_EQ(plat::ParseWave(c.image, &wave), c.result) << c.what;
    if (c.result == plat::WaveParse::kOk) {
      EXPECT_EQ(wave.samples.size(), c.samples) << c.what;
    }
  }
}

TEST(RiffWave, ShortFormatChunkIsReadAsSuch) {
  // A 16-byte fmt chunk has no cbSize: the bytes after it belong to the next chunk.
  const std::vector<u8> image = tools::WavePcm16(std::vector<i16>(8, 100), 2, 8000);
  plat::WaveImage wave;
  ASSERT_EQ(plat::ParseWave(image, &wave), plat::WaveParse::kOk);
  EXPECT_EQ(wave.format.header.cbSize, 0);
  EXPECT_TRUE(wave.format.extra.empty());
  EXPECT_EQ(wave.format.header.nChannels, 2);
  EXPECT_EQ(wave.format.header.nBlockAlign, 4);
}

TEST_F(Fixtures, CompressedWaveLengthIsTheWholeBlocksTheFileHolds) {
  // A GSM WAVE's pad byte and a data chunk claiming more than the file holds add no blocks of
  // noise; the fact chunk's count ends the sound.
  const std::vector<u8> gsm = File("gsm.wav");
  const StaticSound reference = Decode("gsm.wav");
  std::vector<u8> padded = gsm;
  padded.push_back(0);
  std::vector<u8> overclaimed = gsm;
  plat::WaveImage wave;
  ASSERT_EQ(plat::ParseWave(gsm, &wave), plat::WaveParse::kOk);
  const std::size_t sizeField = static_cast<std::size_t>(wave.samples.data() - gsm.data()) - 4;
  overclaimed[sizeField + 3] = 0x10;
  for (const auto* image : {&padded, &overclaimed}) {
    StaticSound sound;
    ASSERT_EQ(DecodeStaticSound(image->data(), static_cast<u32>(image->size()), &sound), 0u);
    EXPECT_EQ(sound.pcm, reference.pcm);
  }
  EXPECT_EQ(reference.pcm.size(), 8000u * 2);  // the fact count: one second at 8 kHz
}

TEST(OggVorbis, OpenReadAndLoop) {
  const std::vector<i16> tone = tools::Tone(8000, 1, 3000, 440, 12000);
  const std::vector<u8> ogg = tools::OggVorbis(tone, 1, 8000);
  COggVorbis d;
  const u8 short3[] = {'O', 'g', 'g'};
  EXPECT_EQ(d.OpenMemory(short3, 3), 2u);
  EXPECT_EQ(d.OpenMemory(nullptr, 10), 1u);
  std::vector<u8> broken = ogg;
  broken.resize(60);
  EXPECT_EQ(d.OpenMemory(broken.data(), 60), 3u);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.OpenMemoryCopy(broken.data(), 60), 1u);
  ASSERT_EQ(d.OpenMemory(ogg.data(), static_cast<u32>(ogg.size())), 0u);
  EXPECT_EQ(d.GetTotalBytes(), 6000u);
  EXPECT_EQ(d.GetFormat()->nAvgBytesPerSec, 16000u);

  std::vector<u8> all(6000);
  ASSERT_EQ(d.Read(all.data(), 6000, 0), 1u);
  // Past the end without loop: 99 and zeros.
  std::vector<u8> tail(100, 0xAA);
  EXPECT_EQ(d.Read(tail.data(), 100, 0), 99u);
  EXPECT_EQ(tail, std::vector<u8>(100, 0));
  // With loop the request is filled across the seam.
  d.ClearStaging();
  d.SeekMs(0);
  std::vector<u8> looped(8000);
  ASSERT_EQ(d.Read(looped.data(), 8000, 1), 1u);
  EXPECT_TRUE(std::equal(all.begin(), all.end(), looped.begin()));
  EXPECT_TRUE(std::equal(looped.begin() + 6000, looped.end(), all.begin()));
  // A small request after that comes from the staging area alone.
  std::vector<u8> small(2);
  EXPECT_EQ(d.Read(small.data(), 2, 1), 0u);
  EXPECT_EQ(small[0], all[2000]);
}

// The Ogg image with its identification header's channels and rate replaced, and the first
// page's checksum made again (CRC-32, polynomial 0x04C11DB7, not reflected, over the page with
// its checksum field zeroed).
std::vector<u8> OggWithFormat(std::vector<u8> ogg, u8 channels, u32 rate) {
  constexpr std::size_t kPacket = 28;  // a 27-byte page header and a one-segment table
  ogg[kPacket + 11] = channels;
  for (int i = 0; i < 4; ++i) ogg[kPacket + 12 + i] = static_cast<u8>(rate >> (8 * i));
  const std::size_t page = kPacket + ogg[27];  // the header, its one lacing value and the packet
  std::fill_n(ogg.begin() + 22, 4, 0);
  u32 crc = 0;
  for (std::size_t i = 0; i < page; ++i) {
    crc ^= u32(ogg[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) ogg[22 + i] = static_cast<u8>(crc >> (8 * i));
  return ogg;
}

TEST(OggVorbis, ChannelsAndRatesTheMixerCannotPlayAreRefused) {
  const std::vector<u8> ogg = tools::OggVorbis(tools::Tone(8000, 1, 800, 440, 12000), 1, 8000);
  ASSERT_EQ(ogg[26], 1);  // the identification header alone on the first page
  const struct {
    u8 channels;
    u32 rate;
    u32 result;
  } cases[] = {
      {1, 8000, 0}, {1, 100, 0}, {1, 200000, 0}, {1, 99, 3}, {1, 200001, 3}, {1, 0xFFFFFFFFu, 3},
  };
  for (const auto& c : cases) {
    const std::vector<u8> image = OggWithFormat(ogg, c.channels, c.rate);
    COggVorbis d;
    EXPECT_EQ(d.OpenMemory(image.data(), static_cast<u32>(image.size())), c.result)
        << int(c.channels) << " channels at " << c.rate << " Hz";
    EXPECT_EQ(d.IsOpen(), c.result == 0);
  }
}

TEST(OggVorbis, ALoopingStreamWithoutSamplesEnds) {
  const std::vector<u8> ogg = tools::OggVorbis({}, 1, 8000);
  COggVorbis d;
  ASSERT_EQ(d.OpenMemory(ogg.data(), static_cast<u32>(ogg.size())), 0u);
  EXPECT_EQ(d.GetTotalBytes(), 0u);
  std::vector<u8> out(64, 0xAA);
  EXPECT_EQ(d.Read(out.data(), 64, 1), 99u);
  EXPECT_EQ(out, std::vector<u8>(64, 0));
}

}  // namespace
