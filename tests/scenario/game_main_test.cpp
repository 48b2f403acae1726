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
    f.volumes.volumes.clear();
    f.screen->UpdateBgmDucking();
    ASSERT_EQ(f.volumes.volumes.size(), 2u);
    EXPECT_EQ(f.volumes.volumes[0].channel, 0);
    EXPECT_EQ(f.volumes.volumes[1].volume, c.lowered);
    EXPECT_TRUE(CGameMainProbe::BgmLowered());
    f.screen->UpdateBgmDucking();  // still lowered: nothing more
    EXPECT_EQ(f.volumes.volumes.size(), 2u);
    f.channels[7].m_bPlaying = false;
    f.screen->UpdateBgmDucking();
    ASSERT_EQ(f.volumes.volumes.size(), 4u);
    EXPECT_EQ(f.volumes.volumes[3].volume, c.base);
    EXPECT_FALSE(CGameMainProbe::BgmLowered());
  }
}

TEST(BgmDucking, OffOrNoMusicDoesNothing) {
  GameMainFixture f;
  f.channels[7].m_bPlaying = true;
  f.volumes.volumes.clear();
  f.System().BgmDuck = 1;
  f.screen->UpdateBgmDucking();  // no music plays
  f.System().BgmDuck = 0;
  f.channels[0].m_bPlaying = true;
  f.screen->UpdateBgmDucking();
  EXPECT_TRUE(f.volumes.volumes.empty());
}

TEST(SoundVolumes, EveryChannelFromItsSetting) {
  GameMainFixture f;
  SystemData& s = f.System();
  s.BgmVolume = 10, s.SeVolume = 20, s.BgmMute = 1;
  for (u32 i = 0; i < 9; ++i) s.VoiceVolume[i] = i;
  f.volumes.volumes.clear();
  f.screen->ApplySoundVolumes();
  ASSERT_EQ(f.volumes.volumes.size(), 14u);
  EXPECT_EQ(f.volumes.volumes[1].volume, -700);
  EXPECT_EQ(f.volumes.volumes[1].mute, 1u);
  EXPECT_EQ(f.volumes.volumes[4].volume, -1400);
  EXPECT_EQ(f.volumes.volumes[13].volume, -70 * 8);
  EXPECT_TRUE(f.volumes.volumes[13].alsoChannel);
  f.volumes.volumes.clear();
  f.screen->ApplyVolumesAndRefresh();  // buffers only
  ASSERT_EQ(f.volumes.volumes.size(), 14u);
  EXPECT_FALSE(f.volumes.volumes[0].alsoChannel);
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
    // Every click wait of the script read before, or none.
    f.flags.m_Scripts = {"layers.txt"};
    for (int point = 0; c.read && point < 100; ++point) f.flags.m_Flags[{0, point}] = 1;
    f.screen->StartScript("layers.txt");
    f.System().SkipUnread = c.skipUnread;
    f.System().AutoMode = c.autoMode;
    f.Probe().SetSkip(1);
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
    f.effects.transitionResult = c.portResult;
    const std::string chr = "<ChrSet 0,chr_kana.bmp>";
    f.data->ParseLine(f.State(), chr.data(), static_cast<int>(chr.size()));
    f.screen->ExecCommand(f.State());
    const std::string line = c.line;
    f.data->ParseLine(f.State(), line.data(), static_cast<int>(line.size()));
    EXPECT_EQ(f.screen->ExecCommand(f.State()), c.result);
    EXPECT_EQ(!f.effects.transitions.empty(), c.asked);
    EXPECT_EQ(f.screen->IsWaiting(), c.waits);
    if (c.waits) {
      EXPECT_EQ(f.screen->GetWaitKind(), 1);
      EXPECT_EQ(f.effects.woken, &f.screen->GetWaitLink());
    }
    // The prepared set is applied whatever the transition did.
    EXPECT_STREQ(f.State().shownSet.layers[1].picture, "chr_kana.bmp");
    EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
  }
}

}  // namespace

namespace {

// The return chain of the title button and the window menu: the question, its answer, and the
// screen that takes over once this one closes.
TEST(ReturnToTitle, QuestionAnswerAndTheNextScreen) {
  const std::string toTitle = "タイトルに戻ります、宜しいですか？";
  const std::string toMenu = "メニューに戻ります、宜しいですか？";
  struct {
    const char* name;
    bool open, listed, fromExtras;
    u32 answer;
    int result;
    std::vector<std::string> questions;
    bool closed;
    std::vector<std::string> opened;
  } cases[] = {
      {"screen not listed", false, false, false, 2, 0, {}, false, {}},
      {"a question already listed", true, true, false, 2, 1, {}, false, {}},
      {"to the title, yes", true, false, false, 2, 1, {toTitle}, true, {"title"}},
      {"to the title, no", true, false, false, 1, 1, {toTitle}, false, {}},
      {"to the extras, yes", true, false, true, 2, 1, {toMenu}, true, {"extras"}},
      {"to the extras, no", true, false, true, 1, 0, {toMenu}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::GameMainFixture f;
    f.screen->StartScript("layers.txt");
    if (c.open) f.screen->Open();
    f.screens.confirmListed = c.listed;
    f.screens.fromExtras = c.fromExtras;
    f.screens.answer = c.answer;
    EXPECT_EQ(f.screen->ConfirmReturn(), c.result);
    EXPECT_EQ(f.screens.questions, c.questions);
    f.Frame();  // the logic acts on the answer
    EXPECT_EQ(f.screen->GetKill() != 0, c.closed);
    EXPECT_EQ(f.screens.opened, c.opened);
    // Leaving the game writes the player's progress.
    EXPECT_EQ(f.choiceSaves.progressSaves, c.closed ? 1 : 0);
  }
}

// The TitleReturn command's menu return (answered yes by the command itself, or no by an earlier
// question) and the end of the scenario bring the title back with its logo; a game from the
// extras goes back to them.
TEST(ReturnToTitle, MenuReturnAndTheEndOfTheScript) {
  struct {
    const char* name;
    bool menuReturn, fromExtras;
    u32 answer;
    bool closed;
    std::vector<std::string> opened;
  } cases[] = {
      {"menu return, yes", true, false, 2, true, {"logo"}},
      {"menu return from the extras, yes", true, true, 2, true, {"extras"}},
      {"menu return, no", true, false, 1, false, {}},
      {"end of the script", false, false, 0, true, {"logo"}},
      {"end of a scene from the extras", false, true, 0, true, {"extras"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::GameMainFixture f;
    f.screen->StartScript("layers.txt");
    f.screen->Open();
    f.screens.fromExtras = c.fromExtras;
    f.screens.lastAnswer = c.answer;
    if (c.menuReturn) {
      f.screen->RequestReturn(true);
    } else {
      f.screen->SetEndOfScript();
    }
    f.Frame();
    EXPECT_EQ(f.screen->GetKill() != 0, c.closed);
    EXPECT_EQ(f.screens.opened, c.opened);
    EXPECT_FALSE(f.screens.fromExtras && !f.screens.opened.empty());
    EXPECT_EQ(f.choiceSaves.progressSaves, c.closed ? 1 : 0);
  }
}

// While a page waits, each frame offers the progress for writing (the save data decides whether
// anything changed and whether it is time); a script that runs on offers nothing.
TEST(ProgressSaves, OfferedWhilePagesWait) {
  scenario::GameMainFixture f;
  f.screen->StartScript("scene.txt");
  // The scene's opening lines run over several frames (a layer command or an update ends a
  // frame's lines) up to its first click wait.
  int frames = 0;
  for (; frames < 200 && !f.screen->GetScriptWait(); ++frames) f.Frame();
  ASSERT_TRUE(f.screen->GetScriptWait());
  EXPECT_GT(frames, 1);
  EXPECT_EQ(f.choiceSaves.pageWaits, 0);
  ASSERT_TRUE(f.RunToWait());
  const int waits = f.choiceSaves.pageWaits;
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.choiceSaves.pageWaits, waits + 2);
}

}  // namespace
