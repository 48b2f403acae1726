// The executor's window commands and the voice stop of a click wait, on the in-game screen over
// the sample disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

struct WindowFixture : scenario::CommandFixture {
  const LayerRecord& Win(int i) { return State().windowLayers[i]; }
  // Where window layer i stands.
  std::pair<i32, i32> At(int i) { return {Win(i).x, Win(i).y}; }
  // The frame picture the current window's slot holds, by its height.
  i32 FrameHeight() {
    return Probe().Slots().GetSurface(Win(State().currentWindow).slot)->GetHeight();
  }
};

using Place = std::pair<i32, i32>;

TEST(WindowCommands, PlacesOrderAndLayouts) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(WindowFixture&)> check;
  } cases[] = {
      {"WinPos Def,Def: the normal place, flag cleared",
       {"<WinPos 10,20>", "<WinPos Def,Def>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.At(0), Place(0, 429));
         EXPECT_EQ(f.At(3), Place(125, 476));
         EXPECT_EQ(f.State().windowPosition, 0u);
       }},
      {"WinPos x,y: the text panel follows the frame",
       {"<WinPos 10,20>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.At(0), Place(10, 20));
         EXPECT_EQ(f.At(3), Place(135, 67));
         EXPECT_EQ(f.State().windowPosition, 1u);
       }},
      {"WinPos Def for one argument only",
       {"<WinPos Def,100>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.At(0), Place(0, 100));
         EXPECT_EQ(f.State().windowPosition, 0u);
       }},
      {"WinPos moves the current window only",
       {"<WinCurrent 1>", "<WinPos 5,6>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.At(1), Place(5, 6));
         EXPECT_EQ(f.At(4), Place(130, 53));
         EXPECT_EQ(f.At(0), Place(0, 429));
       }},
      {"WinCurrent outside 0-2 is ignored",
       {"<WinCurrent 2>", "<WinCurrent 3>", "<WinCurrent -1>"},
       [](WindowFixture& f) { EXPECT_EQ(f.State().currentWindow, 2); }},
      {"WinFrame OFF hides the frame only",
       {"<WinFrame OFF>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.Win(0).shown, 0);
         EXPECT_EQ(f.Win(3).shown, 1);
         EXPECT_EQ(f.Probe().Recompose(), 1u);
       }},
      {"WinFrame ON after OFF shows frame and text panel",
       {"<WinFrame OFF>", "<WinCurrent 1>", "<WinFrame ON>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.Win(1).shown, 1);
         EXPECT_EQ(f.Win(4).shown, 1);
         EXPECT_EQ(f.Win(0).shown, 0);
       }},
      {"WinSetPry 2,1,0: window 0 drawn first, each frame behind its panel",
       {"<WinSetPry 2,1,0>"},
       [](WindowFixture& f) {
         const i32 want[6] = {21, 11, 1, 20, 10, 0};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Win(i).priority, want[i]) << i;
         CGameMain::SortWindowPriority(f.State());
         const i32* order = f.State().windowOrder;
         auto pos = [&](i32 layer) { return std::find(order, order + 8, layer) - order; };
         EXPECT_LT(pos(0), pos(3));
         EXPECT_LT(pos(3), pos(1));
         EXPECT_LT(pos(1), pos(4));
         EXPECT_LT(pos(4), pos(2));
         EXPECT_LT(pos(2), pos(5));
       }},
      {"WinType novel: novel frame and places",
       {"<WinType novel>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.State().novel, 1u);
         EXPECT_EQ(f.At(0), Place(0, 0));
         EXPECT_EQ(f.At(3), Place(115, 248));
         EXPECT_EQ(f.At(7), Place(91, 214));
         EXPECT_EQ(f.FrameHeight(), 600);
         // The slot keeps its record.
         EXPECT_STREQ(f.Slot(f.Win(0).slot).name, "M_frame_A.bmp");
       }},
      {"WinType ノベル is the novel layout too",
       {"<WinType ノベル>"},
       [](WindowFixture& f) { EXPECT_EQ(f.State().novel, 1u); }},
      {"WinType back to normal",
       {"<WinType novel>", "<WinType normal>"},
       [](WindowFixture& f) {
         EXPECT_EQ(f.State().novel, 0u);
         EXPECT_EQ(f.At(0), Place(0, 429));
         EXPECT_EQ(f.At(3), Place(125, 476));
         EXPECT_EQ(f.At(7), Place(0, 423));
         EXPECT_EQ(f.FrameHeight(), 171);
       }},
      {"WinFrameType 2 and an unknown type",
       {"<WinFrameType 2>"},
       [](WindowFixture& f) { EXPECT_EQ(f.State().frameType, 2); }},
      {"WinFrameType outside 1-2 is frame A",
       {"<WinFrameType 2>", "<WinFrameType 7>"},
       [](WindowFixture& f) { EXPECT_EQ(f.State().frameType, 0); }},
      {"WinImage: the frame picture and a text panel of its size, grey in its record",
       {"<WinImage M_frame_B.bmp>"},
       [](WindowFixture& f) {
         EXPECT_STREQ(f.Win(0).picture, "M_frame_B.bmp");
         const ImageSlotRecord& panel = f.Slot(f.Win(3).slot);
         EXPECT_EQ(panel.width, 800);
         EXPECT_EQ(panel.height, 171);
         EXPECT_EQ(panel.color[0], 128);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture f;
    f.Probe().SetRecompose(0);
    for (const std::string& line : c.lines) EXPECT_EQ(f.Exec(line), 1) << line;
    c.check(f);
  }
}

// Left from the cleared page, reveal records would hold the next page back; WinClear zeroes them
// and shows the speaker frame only when the window has a speaker.
TEST(WindowCommands, WinClearZeroesTheRevealAndTheSpeakerFrame) {
  WindowFixture f;
  TextReveal& reveal = f.Probe().Reveal();
  reveal.count = 12;
  reveal.next = 5;
  reveal.chars[3].visible = 1;
  f.State().windowLayers[7].shown = 1;
  f.Exec("<WinClear>");
  const TextReveal zero{};
  EXPECT_EQ(std::memcmp(&reveal, &zero, sizeof(TextReveal)), 0);
  EXPECT_EQ(f.Win(7).shown, 0);

  // The interpreter's WinClear empties the page, speaker and all; the executor alone is run
  // again on a page that has one.
  std::strcpy(f.State().windows[0].speakerName, "a");
  f.screen->ExecCommand(f.State());
  EXPECT_EQ(f.Win(7).shown, 1);
}

// While a page is revealed the window looks as it will when the page is whole, except where
// characters are still to come. The sample sets its frame picture (WinImage) just before its
// first page, so a text panel that did not start empty would show around the first characters.
TEST(WindowCommands, ARevealShowsTheFinishedWindowAroundItsCharacters) {
  scenario::GameMainFixture f;
  // The fixture's screen draws no text; this one draws it as the game does.
  CFontDraw font;
  font.Init();
  CIconPictures iconPictures;
  MessageDrawContext text;
  text.font = &font;
  text.system = &f.System();
  text.icons = &f.data->GetIconTable();
  text.pictures = f.pict.get();
  text.iconPictures = &iconPictures;
  text.isCurrentRead = [] { return false; };
  GameMainContext c;
  c.data = f.data.get();
  c.pict = f.pict.get();
  c.pict2 = f.pict2.get();
  c.back = &f.back;
  c.tasks = &f.tasks;
  c.text = &text;
  f.screen = std::make_unique<CGameMain>(c, f.Seams());
  f.screen->StartScript("main.txt");

  const TextReveal& reveal = f.Probe().Reveal();
  for (int i = 0; i < 300 && !(f.screen->GetRevealState() > 0 && reveal.next > 3); ++i) f.Frame();
  ASSERT_GT(f.screen->GetRevealState(), 0);
  ASSERT_LT(reveal.next, reveal.count);
  f.screen->EventProc();  // the windows as the last step left them
  const auto during = std::make_unique<TextReveal>(reveal);
  CDirectDrawSurface shown;
  shown.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  shown.Blt(0, 0, 800, 600, &f.back, 0, 0, 0);
  ASSERT_TRUE(f.RunToWait());
  f.screen->EventProc();  // the page drawn whole

  const LayerRecord& panel = f.State().windowLayers[3 + f.State().currentWindow];
  // Whether (x, y) of the screen lies on a character the reveal had not drawn yet.
  auto toCome = [&](i32 x, i32 y) {
    for (i32 i = 0; i < during->count; ++i) {
      const TextRevealChar& ch = during->chars[i];
      const i32 cx = panel.x + ch.x, cy = panel.y + ch.y;
      if (!ch.finished && x >= cx && x < cx + ch.width && y >= cy && y < cy + ch.height) {
        return true;
      }
    }
    return false;
  };
  int differing = 0;
  for (i32 y = panel.y; y < 600; ++y) {
    for (i32 x = panel.x; x < 800; ++x) {
      if (toCome(x, y)) continue;
      const u32 want = scenario::Pixel(f.back, x, y), got = scenario::Pixel(shown, x, y);
      if (got != want && ++differing <= 3) {
        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << got << " not " << want;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// KW stops the voices an earlier page left playing, and only when the page has voices of its own.
TEST(WindowCommands, KeyWaitStopsVoicesOfEarlierPages) {
  struct Case {
    const char* name;
    bool pageVoices;
    u32 stopOnAdvance;
    bool stopsOld;
  } cases[] = {
      {"a page with voices", true, 0, true},
      {"a page without voices", false, 0, false},
      {"the voices stop on advance anyway", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture f;
    GameState& s = f.State();
    if (c.pageVoices) {
      std::strcpy(s.windows[0].voiceNames[0], "v5.ogg");
      std::strcpy(s.windows[0].voiceNames[1], "v6.ogg");
    }
    f.System().VoiceStopOnAdvance = c.stopOnAdvance;
    std::strcpy(s.sounds[7].name, "old.ogg");
    for (auto& ch : f.channels) ch.m_Calls.clear();
    f.Exec("<KW>");
    const bool stopped = !f.channels[7].m_Calls.empty() && f.channels[7].m_Calls.back() == "Stop";
    EXPECT_EQ(stopped, c.stopsOld);
    EXPECT_EQ(s.sounds[7].name[0] == 0, c.stopsOld);
    EXPECT_TRUE(f.channels[5].m_Calls.empty());
    EXPECT_TRUE(f.channels[6].m_Calls.empty());
  }
}

// A window command fades the screen to the scene with its new windows over 100 ms and the script
// waits for the fade, for its 100 ms of the clock; while skipping the windows change without one.
TEST(WindowCommands, AWindowCommandFadesInItsWindowsUnlessSkipping) {
  {
    scenario::GameMainFixture f;
    f.screen->StartScript("main.txt");
    for (int i = 0; i < 100 && f.effects.fades.empty(); ++i) f.Frame();
    ASSERT_EQ(f.effects.fades, std::vector<u32>{100});
    EXPECT_EQ(f.effects.woken, &f.screen->GetWaitLink());
    // 33, 66 and 99 ms into the fade the script still waits; at 132 ms the fade has ended.
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(f.screen->IsWaiting()) << i;
      f.Frame();
    }
    EXPECT_EQ(f.effects.fades.size(), 1u) << "the script waits for the fade";
    for (int i = 0; i < 5 && f.effects.fades.size() < 2; ++i) f.Frame();
    EXPECT_EQ(f.effects.fades.size(), 2u) << "and goes on after it";
  }
  scenario::GameMainFixture f;
  f.WatchFades();
  f.Probe().SetSkip(1);
  f.screen->StartScript("main.txt");
  // main.txt's first window command is the frame picture's.
  auto framed = [&] {
    return std::strcmp(f.Slot(f.State().windowLayers[0].slot).name, "M_frame_A.bmp") == 0;
  };
  for (int i = 0; i < 100 && !framed(); ++i) f.Frame();
  ASSERT_TRUE(framed());
  f.Frame();
  EXPECT_TRUE(f.effects.fades.empty());
}

}  // namespace
