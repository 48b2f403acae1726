// The real output: SDL's disk driver writes what the card would play to a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/ogg_vorbis.h"
#include "engine/sound/sound_buffer.h"
#include "engine/sound/sound_manager.h"
#include "sound_test_env.h"
#include "tests/shared/scoped_env.h"
#include "tools/lib/sound_writer.h"

namespace fs = std::filesystem;

namespace {

// The first frame at which a channel is not silent.
std::size_t Onset(const std::vector<i16>& stereo, int channel) {
  for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
    if (stereo[2 * f + channel] != 0) return f;
  }
  return stereo.size() / 2;
}

TEST(SoundSdlDisk, StaticAndStreamMixedAtTheirVolumes) {
  // The static sound is panned hard left and the stream hard right, so each channel of the file
  // holds one sound alone, whenever each one started.
  const fs::path file = fs::temp_directory_path() / ("zel_disk_" + std::to_string(getpid()));
  const ScopedEnv sdl("ZEL_BACKEND", nullptr);
  const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  const ScopedEnv diskFile("SDL_DISKAUDIOFILE", file.c_str());
  const ScopedEnv delay("SDL_DISKAUDIODELAY", "1");  // 1 ms a callback: far faster than real time
  const std::vector<i16> tone = tools::Tone(44100, 2, 22050, 440, 12000);
  const std::vector<u8> wave = tools::WavePcm16(tone, 2, 44100);
  const std::vector<u8> ogg = tools::OggVorbis(tools::Tone(44100, 2, 88200, 300, 9000), 2, 44100);
  COggVorbis decoder;
  ASSERT_EQ(decoder.OpenMemory(ogg.data(), static_cast<u32>(ogg.size())), 0u);
  std::vector<u8> streamPcm(decoder.GetTotalBytes());
  decoder.Read(streamPcm.data(), static_cast<u32>(streamPcm.size()), 0);
  const std::vector<i16> stream = Samples16(streamPcm.data(), streamPcm.size());
  {
    auto manager = std::make_unique<CSoundManager>();
    if (manager->Init(nullptr) != 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    CSoundBuffer still, streamed;
    ASSERT_EQ(manager->CreateSoundBuffer(&still, wave.data(), static_cast<u32>(wave.size()),
                                         SOUND_BUFFER_STATIC),
              0u);
    ASSERT_EQ(manager->CreateSoundBuffer(&streamed, ogg.data(), static_cast<u32>(ogg.size()),
                                         SOUND_BUFFER_STREAM),
              0u);
    still.SetVolume(-600);
    still.SetPan(-10000);
    streamed.SetVolume(-300);
    streamed.SetPan(10000);
    still.Play(0);
    streamed.Play(0);
    plat::WaitForMixedFrames(4 * 44100);
    still.Release();
    streamed.Release();
    manager.reset();  // closes the device, which writes out the file
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<u8> bytes(std::istreambuf_iterator<char>(in), {});
  fs::remove(file);
  const std::vector<i16> out = Samples16(bytes.data(), bytes.size());

  // Each channel as the sound at its volume, aligned on its first sound.
  auto expect = [&](const std::vector<i16>& sound, int channel, float gain, std::size_t frames) {
    std::vector<i16> want;
    for (std::size_t f = 0; f < frames; ++f) {
      want.push_back(0);
      want.push_back(0);
      want[2 * f + channel] = static_cast<i16>(std::lrint(sound[2 * f + channel] * gain));
    }
    const std::size_t start = Onset(out, channel) - Onset(want, channel);
    ASSERT_GE(out.size() / 2, start + frames);
    for (std::size_t f = 0; f < frames; ++f) {
      ASSERT_EQ(out[2 * (start + f) + channel], want[2 * f + channel]) << "frame " << f;
    }
  };
  expect(tone, 0, static_cast<float>(std::pow(10.0, -600 / 2000.0)), tone.size() / 2);
  // The stream's first second is in its ring before it starts; refills come later.
  expect(stream, 1, static_cast<float>(std::pow(10.0, -300 / 2000.0)), 30000);
}

// The device goes away as the game starts (the disk driver's file refuses every write, as a
// card unplugged) and another is there afterwards: SDL's output is opened again by itself, and a
// sound played then reaches the new file; the one that was playing when the device went is lost.
TEST(SoundSdlDisk, OutputOpensAgainWhenADeviceIsBack) {
  const fs::path file = fs::temp_directory_path() / ("zel_back_" + std::to_string(getpid()));
  const ScopedEnv sdl("ZEL_BACKEND", nullptr);
  const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv diskFile("SDL_DISKAUDIOFILE", "/dev/full");
  const ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  const std::vector<u8> wave = tools::WavePcm16(std::vector<i16>(4410, 1234), 1, 44100);
  {
    auto manager = std::make_unique<CSoundManager>();
    const HRESULT init = manager->Init(nullptr);
    diskFile.Set(file.c_str());
    if (init != 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    CSoundBuffer first, second;
    ASSERT_EQ(manager->CreateSoundBuffer(&first, wave.data(), static_cast<u32>(wave.size()),
                                         SOUND_BUFFER_STATIC),
              0u);
    first.Play(1);
    // The new device's file grows once the output is open on it (a try every two seconds).
    for (int wait = 0; !(fs::exists(file) && fs::file_size(file) > 0); ++wait) {
      ASSERT_LT(wait, 1000) << "the output did not open again within 20 seconds";
      ::usleep(20000);
    }
    EXPECT_EQ(first.IsPlaying(), 0u);
    ASSERT_EQ(manager->CreateSoundBuffer(&second, wave.data(), static_cast<u32>(wave.size()),
                                         SOUND_BUFFER_STATIC),
              0u);
    second.Play(0);
    plat::WaitForMixedFrames(2 * 44100);
    first.Release();
    second.Release();
    manager.reset();
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<u8> bytes(std::istreambuf_iterator<char>(in), {});
  fs::remove(file);
  const std::vector<i16> out = Samples16(bytes.data(), bytes.size());
  // The second sound once, whole, in both channels; nothing of the first.
  EXPECT_EQ(std::count(out.begin(), out.end(), 1234), 2 * 4410);
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](i16 v) { return v != 0 && v != 1234; }), 0);
}

}  // namespace
