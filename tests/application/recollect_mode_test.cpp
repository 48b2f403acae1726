// The stand-alone scene replay in the running program on the sample disc, opened over the title:
// its places and pages, which scenes it offers, a scene started in the game as if from the
// extras, and the way back to the title.
#include <gtest/gtest.h>

#include <array>

#include "tests/application/stand_alone_run.h"

namespace {

using apptest::Click;
using apptest::Pixel;

constexpr i32 kButtonX = 500, kNextY = 340, kPreviousY = 400;

using RecollectRun = apptest::StandAloneRun<CRecollectMode, &CGameApp::GetRecollectMode>;

// Both edges of every place hit, the neighbouring pixel not; the sample's 17 scenes make two
// pages, and a page change fades the new page in.
TEST(RecollectModeTest, ScenePlacesAndPageButtons) {
  RecollectRun t;
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetPageCount(), 2);
    t.ExpectCommands(true, false, false, false);
    t.ExpectHits({{25, 18, 3},
                  {223, 66, 3},
                  {224, 40, 0},
                  {100, 67, 0},
                  {25, 78, 4},
                  {223, 426, 9},
                  {235, 48, 10},
                  {235, 47, 0},
                  {433, 456, 16},
                  {434, 456, 0},
                  {445, 319, 1},
                  {563, 367, 1},
                  {564, 367, 0},
                  {445, 379, 0}});
    Click(h, kButtonX, kNextY);
  });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetPage(), 2);
    t.ExpectHits({{445, 379, 2}, {563, 427, 2}, {445, 319, 0}});
    Click(h, kButtonX, kPreviousY);
  });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND) { EXPECT_EQ(t.Screen().GetPage(), 1); });
  t.Run();
}

// A scene is offered when its unlock evaluates to exactly 1; one that does not evaluate is
// closed. The page shows an offered scene's title and a closed one's plate.
TEST(RecollectModeTest, ScenesOfferedByTheirUnlock) {
  RecollectRun t;
  t.WhenIdle([&](HWND) {
    struct Case {
      i32 cleared, endingA;
      std::array<bool, 7> scenes;  // 0 ("1"), 1, 2, 3 ("0"), 15 (no value), 16, 17 (past the end)
    };
    const Case cases[] = {{0, 0, {true, false, false, false, false, false, false}},
                          {1, 0, {true, true, false, false, false, true, false}},
                          {0, 1, {true, false, true, false, false, false, false}}};
    CVariableTable& v = t.r.app.GetGameData().GetVariables();
    for (const Case& c : cases) {
      v.Set("g_clear_flg", c.cleared);
      v.Set("g_EDQA", c.endingA);
      const i32 scenes[] = {0, 1, 2, 3, 15, 16, 17};
      for (i32 i = 0; i < 7; ++i) {
        EXPECT_EQ(t.Screen().IsSceneAvailable(scenes[i]), c.scenes[i])
            << "cleared " << c.cleared << " scene " << scenes[i];
      }
    }
    CDirectDrawSurface& back = *t.r.app.GetDraw()->GetBackSurface();
    EXPECT_EQ(Pixel(back, 25 + 5, 18 + 5),
              Pixel(t.Screen().GetSurface(CRecollectMode::kTitles), 5, 5));
    EXPECT_EQ(Pixel(back, 25 + 5, 198 + 5),
              Pixel(t.Screen().GetSurface(CRecollectMode::kParts), 5, 48 + 5));
  });
  t.Run();
}

// An offered scene fades to black and starts in the game on its script (the mark before the
// name dropped), marked as started from the extras, with the menu's return command reading as a
// return to the menu.
TEST(RecollectModeTest, ChosenSceneStartsInTheGame) {
  RecollectRun t;
  t.WhenIdle([&](HWND h) { Click(h, 100, 40); });
  t.When([&] { return t.Waiting(); },
         [&](HWND) { EXPECT_EQ(t.Screen().GetState(), CRecollectMode::kSceneChosen); });
  t.When([&] { return t.r.app.GetGameMain().IsRunning(); },
         [&](HWND) {
           EXPECT_FALSE(t.Screen().IsListed());
           EXPECT_EQ(t.Screen().GetChosenScene(), 0);
           EXPECT_STREQ(t.r.app.GetGameMain().GetState().scriptName, "memory.txt");
           EXPECT_EQ(t.r.app.IsStartedFromExtras(), 1u);
           char text[64] = {};
           MENUITEMINFOA info;
           info.fMask = MIIM_STRING;
           info.dwTypeData = text;
           info.cch = sizeof(text);
           ASSERT_TRUE(GetMenuItemInfoA(GetMenu(t.r.windows.hwnd), IDM_RETURN_TO_TITLE, 0, &info));
           EXPECT_STREQ(text, "メニューに戻る(&T)");
         });
  t.Run();
}

// F2 asks; yes closes the screen with the title's commands and wakes the title.
TEST(RecollectModeTest, F2ReturnsToTheTitle) {
  RecollectRun t;
  t.WhenIdle([&](HWND h) {
    t.r.dialogs.QueueAnswer(IDOK);
    plat::InputKey(h, VK_F2, true, false);
    plat::InputKey(h, VK_F2, false, false);
  });
  t.When([&] { return t.BackAtTitle(); },
         [&](HWND) {
           EXPECT_EQ(t.r.Boxes().back(), sjis::ToUtf8("タイトルに戻ります、宜しいですか？"));
           EXPECT_EQ(t.Screen().GetState(), CRecollectMode::kClosed);
           t.ExpectCommands(false, false, true, true);
         });
  t.Run();
}

}  // namespace
