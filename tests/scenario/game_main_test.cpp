// The in-game screen's sound hooks and skip decisions.
#include <gtest/gtest.h>

#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

TEST(BgmDucking, LowersAndRestoresTheMusicUnderVoices) {
  struct {
    u32 volume, depth;
    i32 base, lowered;
  } cases[] = {{0, 50, 0, -3500}, {0, 0, 0, 0}, {20, 50, -1400, -4200}, {100, 100, -7000, -7000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume * 1000 + c.depth);
    GameMainFixture f;
    f.System().BgmDuck = 1;
    f.System().BgmVolume = c.volume;
    f.System().BgmDuckDepth = c.depth;
    f.channels[1].m_bPlaying = true;
    f.channels[7].m_bPlaying = true;
    f.ports.volumes.clear();
    f.screen->UpdateBgmDucking();
    ASSERT_EQ(f.ports.volumes.size(), 2u);
    EXPECT_EQ(f.ports.volumes[0].channel, 0);
    EXPECT_EQ(f.ports.volumes[1].volume, c.lowered);
    EXPECT_TRUE(CGameMain::IsBgmLowered());
    f.screen->UpdateBgmDucking();  // still lowered: nothing more
    EXPECT_EQ(f.ports.volumes.size(), 2u);
    f.channels[7].m_bPlaying = false;
    f.screen->UpdateBgmDucking();
    ASSERT_EQ(f.ports.volumes.size(), 4u);
    EXPECT_EQ(f.ports.volumes[3].volume, c.base);
    EXPECT_FALSE(CGameMain::IsBgmLowered());
  }
}

TEST(BgmDucking, OffOrNoMusicDoesNothing) {
  GameMainFixture f;
  f.channels[7].m_bPlaying = true;
  f.ports.volumes.clear();
  f.System().BgmDuck = 1;
  f.screen->UpdateBgmDucking();  // no music plays
  f.System().BgmDuck = 0;
  f.channels[0].m_bPlaying = true;
  f.screen->UpdateBgmDucking();
  EXPECT_TRUE(f.ports.volumes.empty());
}

TEST(SoundVolumes, EveryChannelFromItsSetting) {
  GameMainFixture f;
  SystemData& s = f.System();
  s.BgmVolume = 10, s.SeVolume = 20, s.BgmMute = 1;
  for (u32 i = 0; i < 9; ++i) s.VoiceVolume[i] = i;
  f.ports.volumes.clear();
  f.screen->ApplySoundVolumes();
  ASSERT_EQ(f.ports.volumes.size(), 14u);
  EXPECT_EQ(f.ports.volumes[1].volume, -700);
  EXPECT_EQ(f.ports.volumes[1].mute, 1u);
  EXPECT_EQ(f.ports.volumes[4].volume, -1400);
  EXPECT_EQ(f.ports.volumes[13].volume, -70 * 8);
  EXPECT_TRUE(f.ports.volumes[13].alsoChannel);
  f.ports.volumes.clear();
  f.screen->ApplyVolumesAndRefresh();  // buffers only
  ASSERT_EQ(f.ports.volumes.size(), 14u);
  EXPECT_FALSE(f.ports.volumes[0].alsoChannel);
}

TEST(SkipDecision, AnUnreadClickWaitStopsSkippingUnlessAllowed) {
  struct {
    bool read;
    u32 skipUnread, autoMode;
    u32 skipAfter;
  } cases[] = {{false, 0, 0, 0}, {true, 0, 0, 1}, {false, 1, 0, 1}, {false, 0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read * 100 + c.skipUnread * 10 + c.autoMode);
    GameMainFixture f;
    f.screen->StartScript("layers.txt");
    f.ports.read = c.read;
    f.System().SkipUnread = c.skipUnread;
    f.System().AutoMode = c.autoMode;
    f.screen->SetSkip(1);
    for (int i = 0; i < 20 && !f.screen->GetScriptWait(); ++i) f.Frame();
    EXPECT_EQ(f.screen->IsSkipping() ? 1u : 0u, c.skipAfter);
  }
}

}  // namespace

namespace {

TEST(AutoMode, ClicksByItselfAfterTheWaitAndStopsForVoices) {
  for (bool voice : {false, true}) {
    SCOPED_TRACE(voice);
    scenario::GameMainFixture f;
    f.screen->StartScript("layers.txt");  // its Clear ends auto mode: switched on after it
    f.System().AutoMode = 1;
    f.System().AutoWait = 0;  // (0 + 1) × 500 ms
    f.System().AutoVoiceWait = 1;
    f.channels[6].m_bPlaying = voice;
    ASSERT_TRUE(f.RunToWait());
    const i32 position = f.State().position;
    // 500 ms at 33 ms a frame: the page stays for 15 frames.
    for (int i = 0; i < 14; ++i) f.Frame();
    EXPECT_EQ(f.State().position, position);
    for (int i = 0; i < 4; ++i) f.Frame();
    if (voice) {
      // A playing voice holds the page; once it ends, AutoVoiceWait × 500 ms more.
      EXPECT_EQ(f.State().position, position);
      f.channels[6].m_bPlaying = false;
      for (int i = 0; i < 14; ++i) f.Frame();
      EXPECT_EQ(f.State().position, position);
    }
    for (int i = 0; i < 40; ++i) f.Frame();
    EXPECT_GT(f.State().position, position);
  }
}

}  // namespace

namespace {

TEST(UpDate, TransitionHandOffAndItsFailure) {
  struct {
    const char* line;
    u32 effectMode;
    int portResult;
    int result;
    bool asked, waits;
  } cases[] = {
      {"<UpDate Cross,500>", 1, 1, 1, true, true},
      {"<UpDate InstantChange,a,2>", 1, -1, 0, true, false},
      {"<UpDate Nothing,1>", 1, 0, 1, true, false},
      {"<UpDate Normal>", 1, 1, 1, false, false},
      {"<UpDate>", 1, 1, 1, false, false},
      {"<UpDate Cross,500>", 0, 1, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    scenario::GameMainFixture f;
    f.screen->StartScript("layers.txt");
    f.System().EffectMode = c.effectMode;
    f.ports.transitionResult = c.portResult;
    const std::string chr = "<ChrSet 0,chr_kana.bmp>";
    f.data->ParseLine(f.State(), chr.data(), static_cast<int>(chr.size()));
    f.screen->ExecCommand(f.State());
    const std::string line = c.line;
    f.data->ParseLine(f.State(), line.data(), static_cast<int>(line.size()));
    EXPECT_EQ(f.screen->ExecCommand(f.State()), c.result);
    EXPECT_EQ(!f.ports.transitions.empty(), c.asked);
    EXPECT_EQ(f.screen->IsWaiting(), c.waits);
    if (c.waits) {
      EXPECT_EQ(f.screen->GetWaitKind(), 1);
      EXPECT_EQ(f.ports.woken, &f.screen->GetWaitLink());
    }
    // The prepared set is applied whatever the transition did.
    EXPECT_STREQ(f.State().shownSet.layers[1].picture, "chr_kana.bmp");
    EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.screen->GetSlots()));
  }
}

}  // namespace
