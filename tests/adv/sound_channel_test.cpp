// The game's sound channels on the headless card: archives and their fallback, pause and resume,
// and the fade over a virtual clock, stepped frame by frame through the task list.
#include <gtest/gtest.h>

#include "adv/sound/game_channels.h"
#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "tests/adv/adv_fixture.h"
#include "tests/engine/sound_test_env.h"
#include "tools/lib/sound_writer.h"

namespace {

constexpr u32 kRate = 44100;

std::string ToneWave(double frequency) {
  std::vector<u8> w = tools::WavePcm16(tools::Tone(kRate, 2, kRate * 2, frequency, 8000), 2, kRate);
  return std::string(w.begin(), w.end());
}

class SoundChannelTest : public SoundTestEnv {
 protected:
  void SetUp() override {
    SoundTestEnv::SetUp();
    m_Bgm = advtest::MakeArchive({{"bgm.wav", ToneWave(440)}});
    m_Se = advtest::MakeArchive({{"se.wav", ToneWave(880)}});
    m_Voice = advtest::MakeArchive({{"v.wav", ToneWave(660)}});
    ASSERT_TRUE(m_Bgm && m_Se && m_Voice);
    m_Channels->Bind(&m_Tasks, &m_Chain, m_Bgm.get(), m_Se.get(), m_Voice.get());
  }
  void TearDown() override {
    m_Tasks.RemoveAll();
    m_Channels.reset();
    SoundTestEnv::TearDown();
  }
  CSoundChannel& Ch(i32 i) { return m_Channels->Channel(i); }
  // One frame of the fade tasks at `ms` after the clock's start.
  void FrameAt(u32 ms) {
    m_clock.Set(1000 + ms);
    m_Tasks.BeginFrame();
    m_Tasks.Run(0);
    m_Tasks.EndFrame();
  }
  i32 Volume(i32 i) {
    i32 v = 1;
    Ch(i).GetBuffer().GetBuffer()->GetVolume(&v);
    return v;
  }

  std::unique_ptr<CArcFile> m_Bgm, m_Se, m_Voice;
  CTaskManager m_Tasks;
  CMessageChain m_Chain;
  std::unique_ptr<CGameChannels> m_Channels = std::make_unique<CGameChannels>();
};

TEST_F(SoundChannelTest, ArchivesFallbackAndMissingNames) {
  struct Case {
    i32 channel;
    const char* name;
    bool plays;
  } cases[] = {
      {0, "bgm.wav", true}, {1, "se.wav", false},  // music has no second archive
      {2, "se.wav", true},  {3, "v.wav", true},    // effects fall back on the voices
      {5, "v.wav", true},   {6, "se.wav", false}, {13, "none.wav", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(Ch(c.channel).Play(SOUND_BUFFER_STATIC, c.name, 0), 0);
    EXPECT_EQ(Ch(c.channel).IsPlaying(), c.plays);
    EXPECT_STREQ(Ch(c.channel).GetFileName(), c.name);
  }
}

TEST_F(SoundChannelTest, StopPausesForPlayLoadedAndPlayStartsAgain) {
  ISoundChannel& voice = Ch(5);
  voice.Play("v.wav", false);  // the script's way: streamed
  ASSERT_TRUE(voice.IsPlaying());
  EXPECT_NE(Advance(kRate / 4), std::vector<i16>(kRate / 2, 0));
  voice.Stop();
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_STREQ(Ch(5).GetFileName(), "");
  const std::vector<i16> silent = Advance(100);
  EXPECT_EQ(silent, std::vector<i16>(200, 0));
  voice.PlayLoaded(false);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_NE(Advance(100), std::vector<i16>(200, 0));
  voice.Stop();
  voice.Play("v.wav", true);
  EXPECT_TRUE(Ch(5).GetBuffer().IsLooping());
  EXPECT_TRUE(m_Channels->IsLooping(5));
}

// Volumes at chosen times from the integer steps: step time = duration / (5,000 - target) (at
// least 1), step size = (5,000 - target) / duration (at least 1).
TEST_F(SoundChannelTest, FadeInRisesInStepsAndSettlesOnTheChannelVolume) {
  struct Case {
    i32 target;
    u32 ms;
    u32 at;
    i32 volume;
    bool fading;
  } cases[] = {
      {0, 1000, 300, -3500, true},      {0, 1000, 999, -5, true},
      {0, 1000, 1000, 0, false},        {0, 10000, 1999, -4001, true},  // 2 ms a step
      {-2000, 1000, 300, -2900, true},  {-2000, 1000, 428, -2004, true},
      {-2000, 1000, 429, -2000, false},  // a quieter target ends part-way, never above it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " " << c.ms << " " << c.at);
    m_clock.Set(1000);
    Ch(0).Stop();
    m_Channels->SetVolume(0, 0, c.target, true);
    Ch(0).PlayFadeIn(SOUND_BUFFER_STATIC, "bgm.wav", 1, 0, c.ms);
    EXPECT_EQ(Volume(0), -5000);
    FrameAt(c.at);
    EXPECT_EQ(Volume(0), c.volume);
    EXPECT_EQ(Ch(0).IsFading(), c.fading);
    EXPECT_TRUE(Ch(0).IsPlaying());
  }
}

TEST_F(SoundChannelTest, FadeOutStopsAtSilenceAndWakesItsWaiter) {
  m_Channels->SetVolume(2, 0, -1000, true);
  ASSERT_EQ(Ch(2).Play(SOUND_BUFFER_STATIC, "se.wav", 1), 0);
  CWaitLink script;
  Ch(2).GetWaitLink().SetTarget(&script);
  Ch(2).FadeOut(1, 600);  // span 6,000: 10 a millisecond
  FrameAt(200);
  EXPECT_EQ(Volume(2), -3000);
  EXPECT_FALSE(script.IsWoken());
  FrameAt(400);
  EXPECT_FALSE(Ch(2).IsPlaying());
  EXPECT_EQ(Volume(2), -1000);  // the next sound plays at the channel volume
  EXPECT_STREQ(Ch(2).GetFileName(), "");
  EXPECT_TRUE(script.IsWoken());
  EXPECT_FALSE(m_Tasks.Contains(&Ch(2)));

  // No time at all: the next frame stops it.
  ASSERT_EQ(Ch(2).Play(SOUND_BUFFER_STATIC, "se.wav", 1), 0);
  Ch(2).FadeOut(0, 0);
  FrameAt(401);
  EXPECT_FALSE(Ch(2).IsPlaying());
}

TEST_F(SoundChannelTest, FadeWhoseBufferIsGoneEndsAndWakes) {
  ASSERT_EQ(Ch(0).Play(SOUND_BUFFER_STATIC, "bgm.wav", 1), 0);
  CWaitLink script;
  Ch(0).GetWaitLink().SetTarget(&script);
  Ch(0).FadeOut(1, 5000);
  Ch(0).GetBuffer().Release();
  FrameAt(100);
  EXPECT_TRUE(script.IsWoken());
  EXPECT_FALSE(m_Tasks.Contains(&Ch(0)));
}

TEST_F(SoundChannelTest, VolumeChangesDuringAFadeMoveItsEnd) {
  ASSERT_EQ(Ch(0).Play(SOUND_BUFFER_STATIC, "bgm.wav", 1), 0);
  Ch(0).FadeOut(0, 1000);
  m_Channels->SetVolume(0, 0, -3000, true);
  FrameAt(100);  // span 8,000: 8 a millisecond from -3,000
  EXPECT_EQ(Volume(0), -3800);

  // At the silent end already: no fade, the sound plays at once.
  Ch(0).Stop();
  FrameAt(200);
  m_Channels->SetVolume(0, 0, -5000, true);
  Ch(0).PlayFadeIn(SOUND_BUFFER_STATIC, "bgm.wav", 0, 0, 1000);
  EXPECT_TRUE(Ch(0).IsPlaying());
  EXPECT_FALSE(Ch(0).IsFading());
  EXPECT_EQ(Volume(0), -5000);
}

}  // namespace
