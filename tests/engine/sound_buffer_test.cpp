// Sound buffers on the headless card: static play, pause and volume; streams refilled tick by
// tick until their end; the manager without a device.
#include "engine/sound/sound_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/error_log.h"
#include "engine/sound/ogg_vorbis.h"
#include "sound_test_env.h"
#include "tests/shared/scoped_env.h"
#include "tools/lib/sound_writer.h"

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kHalfSecond = kRate / 2;

class SoundBufferTest : public SoundTestEnv {
 protected:
  u32 CreateStatic(CSoundBuffer& b, const std::vector<u8>& image) {
    return m_manager->CreateSoundBuffer(&b, image.data(), static_cast<u32>(image.size()),
                                        SOUND_BUFFER_STATIC);
  }
  u32 CreateStream(CSoundBuffer& b, const std::vector<u8>& image) {
    return m_manager->CreateSoundBuffer(&b, image.data(), static_cast<u32>(image.size()),
                                        SOUND_BUFFER_STREAM);
  }
  // Plays half a second and then runs the refill ticks that are due; the card's output.
  std::vector<i16> HalfSecondThenTick() {
    std::vector<i16> out = Advance(kHalfSecond);
    m_timers.FireAll();
    return out;
  }
};

// Everything an Ogg image decodes to, as 16-bit samples.
std::vector<i16> DecodeOgg(const std::vector<u8>& image) {
  COggVorbis ogg;
  EXPECT_EQ(ogg.OpenMemory(image.data(), static_cast<u32>(image.size())), 0u);
  std::vector<u8> pcm(ogg.GetTotalBytes());
  ogg.Read(pcm.data(), static_cast<u32>(pcm.size()), 0);
  return Samples16(pcm.data(), pcm.size());
}

TEST_F(SoundBufferTest, StaticWavePlaysAtItsVolumeAndPausesInPlace) {
  const std::vector<i16> tone = tools::Tone(kRate, 2, kRate, 440, 12000);
  CSoundBuffer b;
  ASSERT_EQ(CreateStatic(b, tools::WavePcm16(tone, 2, kRate)), 0u);
  ASSERT_EQ(b.SetVolume(-600), 0);
  ASSERT_EQ(b.Play(0), 0u);
  EXPECT_EQ(b.Play(0), 2u);  // already playing
  const std::vector<i16> first = Advance(1000);
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i], std::lrint(tone[i] * 0.5011872f)) << "sample " << i;
  }
  ASSERT_EQ(b.Pause(), 0u);
  EXPECT_EQ(b.Pause(), 1u);
  EXPECT_EQ(Advance(10), std::vector<i16>(20, 0));
  b.SetVolume(0);
  ASSERT_EQ(b.Play(0), 0u);  // resumes where it paused
  EXPECT_EQ(Advance(1)[0], tone[2000]);
  b.Stop();
  ASSERT_EQ(b.Play(0), 0u);  // after Stop, from the beginning
  EXPECT_EQ(Advance(1)[0], tone[0]);
  Advance(kRate);
  EXPECT_EQ(b.IsPlaying(), 0u);  // a sound played once ends by itself
}

TEST_F(SoundBufferTest, VolumeRangeAndMute) {
  CSoundBuffer b;
  ASSERT_EQ(CreateStatic(b, tools::WavePcm16(std::vector<i16>(2000, 8000), 1, kRate)), 0u);
  b.SetVolume(-2000);
  EXPECT_EQ(b.SetVolume(1), 1);
  EXPECT_EQ(b.SetVolume(-10001), 1);
  b.Play(1);
  EXPECT_EQ(Advance(1)[0], 800);  // the old volume stands
  b.SetMute(1);
  EXPECT_EQ(b.IsMuted(), 1u);
  EXPECT_EQ(Advance(1)[0], 0);
  b.SetVolume(0);  // stored, still silent
  EXPECT_EQ(Advance(1)[0], 0);
  b.SetMute(0);
  EXPECT_EQ(Advance(1)[0], 8000);
  EXPECT_EQ(b.IsLooping(), 1u);
}

TEST_F(SoundBufferTest, WithoutPanControlTheBufferIsMadeAndPanFails) {
  plat::RefuseAudioBufferControls(DSBCAPS_CTRLPAN);
  CSoundBuffer b;
  const u32 created = CreateStatic(b, tools::WavePcm16(std::vector<i16>(2000, 8000), 1, kRate));
  plat::RefuseAudioBufferControls(0);
  ASSERT_EQ(created, 0u);
  EXPECT_NE(b.SetPan(-10000), 0);
  b.Play(0);
  const std::vector<i16> out = Advance(1);
  EXPECT_EQ(out[0], 8000);
  EXPECT_EQ(out[1], 8000);
}

TEST_F(SoundBufferTest, StreamIsRefilledAndStopsOnTheThirdEndTick) {
  // 1.2 s of sound in a one-second ring: the ticks at 0.5, 1.0 and 1.5 s find the decoder at
  // its end; the third stops the stream, after everything has played.
  const std::vector<u8> ogg =
      tools::OggVorbis(tools::Tone(kRate, 2, kRate * 6 / 5, 330, 9000), 2, kRate);
  const std::vector<i16> expected = DecodeOgg(ogg);
  CSoundBuffer b;
  ASSERT_EQ(CreateStream(b, ogg), 0u);
  ASSERT_EQ(b.Play(0), 0u);
  EXPECT_EQ(m_timers.Armed(), 1u);
  std::vector<i16> played;
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_EQ(b.IsPlaying(), 1u) << "tick " << tick;
    const std::vector<i16> out = HalfSecondThenTick();
    played.insert(played.end(), out.begin(), out.end());
  }
  EXPECT_EQ(b.IsPlaying(), 0u);
  EXPECT_EQ(m_timers.Armed(), 0u);
  EXPECT_NE(g_ErrorLog.GetLastMessage().find("SILENCE!!"), std::string::npos);
  ASSERT_GE(played.size(), expected.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], i < expected.size() ? expected[i] : 0) << "sample " << i;
  }
  // Stopped by itself, the stream starts again from the beginning with a full ring.
  ASSERT_EQ(b.Play(0), 0u);
  EXPECT_EQ(Advance(4), std::vector<i16>(expected.begin(), expected.begin() + 8));
}

TEST_F(SoundBufferTest, LoopingStreamGoesRoundTheSeamAndNeverStops) {
  const std::vector<u8> ogg =
      tools::OggVorbis(tools::Tone(kRate, 1, kRate * 7 / 10, 500, 9000), 1, kRate);
  const std::vector<i16> once = DecodeOgg(ogg);
  CSoundBuffer b;
  ASSERT_EQ(CreateStream(b, ogg), 0u);
  ASSERT_EQ(b.Play(1), 0u);
  for (int tick = 0; tick < 8; ++tick) {
    // The ring's first fill does not loop: its tail after the first pass is silence, and the
    // loop starts with the first refill.
    const std::vector<i16> out = HalfSecondThenTick();
    if (tick == 0) {
      for (std::size_t i = 0; i < out.size() / 2; ++i) ASSERT_EQ(out[2 * i], once[i]);
    }
  }
  EXPECT_EQ(b.IsPlaying(), 1u);
  EXPECT_EQ(m_timers.Armed(), 1u);
}

TEST_F(SoundBufferTest, PausedStreamTicksReportPausedAndStopRewinds) {
  const std::vector<u8> ogg =
      tools::OggVorbis(tools::Tone(kRate, 2, kRate * 3, 330, 9000), 2, kRate);
  const std::vector<i16> expected = DecodeOgg(ogg);
  CSoundBuffer b;
  ASSERT_EQ(CreateStream(b, ogg), 0u);
  EXPECT_EQ(b.ReadStream(), 16u);  // not started: both cursors at 0
  b.Play(0);
  HalfSecondThenTick();
  b.Pause();
  EXPECT_EQ(b.ReadStream(), 13u);
  m_timers.FireAll();
  EXPECT_EQ(m_timers.Armed(), 1u);  // the chain stays armed while paused
  b.Stop();
  EXPECT_EQ(m_timers.Armed(), 0u);
  b.Stop();  // stopping a stopped buffer does nothing
  b.Play(0);
  EXPECT_EQ(Advance(2), std::vector<i16>(expected.begin(), expected.begin() + 4));
}

TEST_F(SoundBufferTest, DestroyingAPlayingStreamDisarmsItsTimer) {
  const std::vector<u8> ogg =
      tools::OggVorbis(tools::Tone(kRate, 1, kRate * 2, 330, 9000), 1, kRate);
  {
    CSoundBuffer b;
    ASSERT_EQ(CreateStream(b, ogg), 0u);
    b.Play(0);
    EXPECT_EQ(m_timers.Armed(), 1u);
  }
  EXPECT_EQ(m_timers.Armed(), 0u);
}

TEST_F(SoundBufferTest, CreationCodesAndTheEmptyBuffer) {
  CSoundBuffer b;
  const std::vector<u8> garbage(300, 0x41);
  EXPECT_EQ(CreateStatic(b, garbage), 2u);  // not WAVE, not MP3, not "OggS"
  EXPECT_EQ(CreateStream(b, garbage), 1u);
  EXPECT_EQ(b.GetBuffer(), nullptr);
  EXPECT_EQ(b.Play(0), 1u);
  EXPECT_EQ(b.Pause(), 1u);
  EXPECT_EQ(b.IsPlaying(), 0u);
  EXPECT_EQ(b.ReadStream(), 15u);
  EXPECT_EQ(b.RestoreLost(), 1u);
  EXPECT_EQ(m_manager->CreateSoundBuffer(&b, garbage.data(), 300, 0), 0u);  // neither kind
}

TEST_F(SoundBufferTest, LostBufferIsDroppedOnActivation) {
  const std::vector<u8> ogg =
      tools::OggVorbis(tools::Tone(kRate, 1, kRate * 2, 330, 9000), 1, kRate);
  CSoundBuffer b;
  ASSERT_EQ(CreateStream(b, ogg), 0u);
  b.Play(0);
  plat::LoseAudioBuffers();
  m_manager->WndProc(nullptr, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(b.GetBuffer(), nullptr);
  EXPECT_EQ(b.Play(0), 1u);
  m_timers.FireAll();
  EXPECT_EQ(b.ReadStream(), 15u);
}

// The card goes away mid-play and comes back: the game is told once and plays on unheard, in
// time; the card is opened again two seconds on; what plays from then on is heard, and the sound
// that was playing when the card went stays empty until it is loaded again.
TEST_F(SoundBufferTest, SoundComesBackWithItsDevice) {
  const std::vector<u8> music = tools::WavePcm16(std::vector<i16>(kRate, 3000), 1, kRate);
  const std::vector<u8> chime = tools::WavePcm16(std::vector<i16>(kRate / 10, 700), 1, kRate);
  CSoundBuffer playing, later;
  ASSERT_EQ(CreateStatic(playing, music), 0u);
  ASSERT_EQ(CreateStatic(later, chime), 0u);
  playing.Play(1);
  EXPECT_EQ(Advance(100)[0], 3000);

  m_card.Lose();
  m_card.FailOpen(true);
  testing::internal::CaptureStderr();
  plat::KeepAudioOutput();
  EXPECT_FALSE(m_card.IsOpen());
  EXPECT_EQ(playing.IsPlaying(), 0u);
  // The chime plays out in the silence: a second later it has ended.
  EXPECT_EQ(later.Play(0), 0u);
  m_clock.Advance(1000);
  plat::KeepAudioOutput();
  EXPECT_EQ(later.IsPlaying(), 0u);
  // A card back within the two seconds waits for the next try.
  m_card.FailOpen(false);
  m_clock.Advance(900);
  plat::KeepAudioOutput();
  EXPECT_FALSE(m_card.IsOpen());
  m_clock.Advance(100);
  plat::KeepAudioOutput();
  EXPECT_TRUE(m_card.IsOpen());
  plat::KeepAudioOutput();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "sound is off: the sound device went away; the game plays on silently\n");

  EXPECT_EQ(later.Play(0), 0u);
  EXPECT_EQ(Advance(100)[0], 700);
  EXPECT_EQ(playing.Play(1), 0u);  // lost: released
  EXPECT_EQ(playing.GetBuffer(), nullptr);
  EXPECT_EQ(playing.Play(1), 1u);
  ASSERT_EQ(CreateStatic(playing, music), 0u);
  EXPECT_EQ(playing.Play(1), 0u);
  EXPECT_EQ(Advance(100)[0], 3700);
}

TEST(SoundManager, WithoutADeviceTheGameIsSilent) {
  const ScopedEnv headless("ZEL_BACKEND", "headless");
  CSoundManager manager;
  EXPECT_EQ(manager.Init(nullptr), DSERR_NODRIVER);
  EXPECT_NE(g_ErrorLog.GetLastMessage().find("sound is off"), std::string::npos);
  CSoundBuffer b;
  const std::vector<u8> wave = tools::WavePcm16(std::vector<i16>(100, 1), 1, kRate);
  EXPECT_EQ(manager.CreateSoundBuffer(&b, wave.data(), static_cast<u32>(wave.size()),
                                      SOUND_BUFFER_STATIC),
            1u);
  EXPECT_EQ(manager.SetPrimaryFormat(2, 44100, 16), CO_E_NOTINITIALIZED);
  EXPECT_EQ(b.Play(0), 1u);
}

}  // namespace
