// Choices and mask and place selections on the in-game screen, played on the sample disc's
// choices.txt: a mask selection on a map, then a question whose two answers lead to their own
// endings (the box's first line is text only).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/mouse.h"
#include "platform/sjis.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

LPARAM At(i32 x, i32 y) { return static_cast<LPARAM>((static_cast<u32>(y) << 16) | u32(x)); }

void SetChoice(ChoiceRecord& r, u8 kind, const char* label, const char* text) {
  r = ChoiceRecord{};
  r.kind = kind;
  sjis::CopyField(r.label, sizeof(r.label), label);
  sjis::CopyField(r.text, sizeof(r.text), text);
  r.noLabel = label[0] == 0;
}

// The screen with the system buttons on.
struct ChoiceFixture : GameMainFixture {
  ChoiceFixture() { System().SystemButtons = 1; }
  void Send(u32 msg, WPARAM w = 0, LPARAM l = 0) { screen->WndProc(nullptr, msg, w, l); }
  void Key(u32 vk) {
    Send(WM_KEYUP, vk);
    Frame();
  }
  void MoveTo(i32 x, i32 y) {
    g_Mouse.SetPos(static_cast<u32>(x), static_cast<u32>(y));
    Send(WM_MOUSEMOVE, 0, At(x, y));
    Frame();
  }
  // A left click at (x, y), with a frame between the press and the release, and one after.
  void ClickAt(i32 x, i32 y) {
    MoveTo(x, y);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    Frame();
    Send(WM_LBUTTONUP, 0, At(x, y));
    Frame();
  }
  // The text of the current window's page.
  std::string Page() {
    const MessageWindow& w = State().windows[State().currentWindow];
    std::string text;
    for (i32 i = 0; i < w.cellCount; ++i) text += w.cells[i].ch;
    return text;
  }
  // From the start of choices.txt to its mask selection.
  void PlayToMask() {
    screen->StartScript("choices.txt");
    ASSERT_TRUE(RunToWait());
    Probe().Click();
    for (int i = 0; i < 10 && State().selectionMode != 2; ++i) Frame();
    ASSERT_EQ(State().selectionMode, 2);
  }
  // On to the choice box, shown with the script still waiting for a click as SltRun leaves it.
  void PlayToChoices() {
    PlayToMask();
    ClickAt(400, 100);
    ASSERT_TRUE(RunToWait());
    ASSERT_TRUE(ClickToWait());  // the question
    Probe().Click();
    for (int i = 0; i < 10 && State().selectionMode != 1; ++i) Frame();
    ASSERT_EQ(State().selectionMode, 1);
    ASSERT_EQ(State().choicesShown, 3);
    ASSERT_EQ(screen->GetScriptWait(), 1u);
  }
  void ToFirstPage() {
    screen->StartScript("choices.txt");
    ASSERT_TRUE(RunToWait());
  }
  // The page after the mask selection's north, which the question follows.
  void ToPageBeforeChoices() {
    PlayToMask();
    ClickAt(400, 100);
    ASSERT_TRUE(RunToWait());
  }
  // The skip button's pixels on the screen.
  std::vector<u32> SkipButton() {
    std::vector<u32> pixels;
    for (i32 y = 574; y < 600; ++y) {
      for (i32 x = 513; x < 577; ++x) pixels.push_back(scenario::Pixel(back, x, y));
    }
    return pixels;
  }
  // The mask selection as a game saved in it loads: its page still waits for a click.
  void LoadInMask() {
    GameState saved;
    {
      ChoiceFixture f;
      f.PlayToMask();
      saved = f.State();
    }
    screen->StartScript("choices.txt");  // a new run: its choice box has no mask picture yet
    State() = saved;
    ASSERT_EQ(screen->RestoreScene(State()), 1);
    Frame();
    ASSERT_EQ(screen->GetScriptWait(), 1u);
  }
  // The place selection offered over a page that waits for a click: panels 0 and 2, the latter
  // leading to the coffee ending.
  void PlaceOverPage() {
    screen->StartScript("choices.txt");
    ASSERT_TRUE(RunToWait());
    GameState& s = State();
    s.places[0].inUse = s.places[2].inUse = 1;
    sjis::CopyField(s.places[2].label, 32, "珈琲");
    s.savedPriorities[2] = 7;
    s.savedFrameShown = 1;
    s.windowLayers[0].shown = 0;
    s.selectionMode = 3;
  }
  // The page the script stops at next.
  std::string NextPage() {
    EXPECT_TRUE(RunToWait());
    return Page();
  }
};

const char kTea[] = "紅茶の結末：ゆっくり午後を過ごした。";
const char kCoffee[] = "珈琲の結末：目が冴えて夜まで働いた。";

// Choices offered as text only are kept in the backlog as a page of their own; choices that all
// have labels leave none.
TEST(ChoiceSetup, TextOnlyChoicesMakeABacklogPage) {
  scenario::CommandFixture f;
  GameState& s = f.State();
  SetChoice(s.choices[0], 0, "yes", "A");
  SetChoice(s.choices[1], 0, "no", "B");
  const int before = f.backlog.pages;
  f.Exec("<SltRun>");
  EXPECT_EQ(s.choicesShown, 2);
  EXPECT_EQ(f.backlog.pages, before);
  SetChoice(s.choices[2], 0, "", "only a line");
  f.Exec("<SltRun>");
  EXPECT_EQ(s.choicesShown, 3);
  EXPECT_EQ(f.backlog.pages, before + 1);
}

TEST(ChoiceSetup, RecordsKeepTheirPlacesAndOnlyChoicesWithTextCount) {
  GameMainFixture f;
  f.System().CursorToChoice = 1;
  f.screen->StartScript("text.txt");
  ASSERT_TRUE(f.RunToWait());
  GameState& s = f.State();
  ASSERT_GT(s.windows[s.currentWindow].cellCount, 0);
  SetChoice(s.choices[0], 0, "yes", "A");
  SetChoice(s.choices[2], 0, "", "only a line");
  SetChoice(s.choices[3], 1, "mask", "B");  // a mask area's kind: not a choice
  f.screen->SetupSelect(s);
  EXPECT_EQ(s.choicesShown, 2);
  EXPECT_EQ(s.windows[s.currentWindow].cellCount, 0) << "the page is emptied";
  const CSelect& box = f.screen->GetSelect();
  EXPECT_EQ(box.Count(), 2);
  EXPECT_EQ(box.ChoiceY(0), 251) << "two strips";
  // Record 1 is empty: the hit test stops there and never reaches the line in slot 2.
  EXPECT_EQ(box.HitTest(s, 400, 260, nullptr), 0);
  EXPECT_EQ(box.HitTest(s, 400, 290, nullptr), -1);
  // The cursor goes onto the first choice.
  EXPECT_EQ(g_Mouse.GetPos().x, 350u);
  EXPECT_EQ(g_Mouse.GetPos().y, 271u);

  s.choices[0] = ChoiceRecord{};
  s.choices[2] = ChoiceRecord{};
  s.choices[3] = ChoiceRecord{};
  f.screen->SetupSelect(s);
  EXPECT_EQ(s.choicesShown, 0);
  EXPECT_EQ(box.Count(), 0);
}

TEST(ChoiceSetup, MaskAreasAreCountedByTheirKind) {
  GameMainFixture f;
  f.screen->StartScript("text.txt");
  GameState& s = f.State();
  SetChoice(s.maskAreas[0], 1, "red", "");
  SetChoice(s.maskAreas[5], 1, "black", "");
  SetChoice(s.maskAreas[7], 0, "choice", "C");
  f.screen->SetupMaskSelect(s);
  EXPECT_EQ(s.maskAreasShown, 2);
  s.maskAreas[0] = s.maskAreas[5] = ChoiceRecord{};
  f.screen->SetupMaskSelect(s);
  EXPECT_EQ(s.maskAreasShown, 0);
}

TEST(MaskSelection, TheColourUnderTheClickPicksTheArea) {
  struct {
    i32 x, y;
    const char* page;  // null: nothing picked
  } cases[] = {
      {400, 100, "丘に登った。"},
      {0, 269, "丘に登った。"},
      {799, 330, "海を見に行った。"},
      {400, 500, "海を見に行った。"},
      {400, 300, nullptr},
      {0, 270, nullptr},
      {799, 329, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ChoiceFixture f;
    f.PlayToMask();
    f.ClickAt(c.x, c.y);
    if (!c.page) {
      EXPECT_EQ(f.State().selectionMode, 2) << "the road selects nothing";
      continue;
    }
    EXPECT_EQ(f.State().selectionMode, 0);
    EXPECT_EQ(f.NextPage(), c.page);
  }
}

TEST(MaskSelection, AGameLoadedInANewRunFindsItsMaskPicture) {
  ChoiceFixture g;
  g.LoadInMask();
  g.ClickAt(400, 500);
  EXPECT_EQ(g.NextPage(), "海を見に行った。");
}

// A selection the player sees while the script still waits for a click (SltRun leaves the choice
// box so; a game loaded in a selection, or a selection over a waiting page, too): the first click
// on it, or Enter with the pointer on it, ends the wait and picks.
TEST(Selections, TheFirstClickOrEnterOnAShownSelectionPicks) {
  struct {
    const char* name;
    void (ChoiceFixture::*show)();
    i32 x, y;
    const char* page;  // the page the pick leads to ends with it
  } kinds[] = {{"choice box", &ChoiceFixture::PlayToChoices, 400, 303, kCoffee},
               {"mask", &ChoiceFixture::LoadInMask, 400, 500, "海を見に行った。"},
               {"place", &ChoiceFixture::PlaceOverPage, 500, 350, kCoffee}};
  for (const auto& k : kinds) {
    for (const bool enter : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.name << (enter ? " by Enter" : " by the mouse"));
      ChoiceFixture f;
      (f.*k.show)();
      ASSERT_EQ(f.screen->GetScriptWait(), 1u);
      if (enter) {
        f.MoveTo(k.x, k.y);
        f.Key(VK_RETURN);
      } else {
        f.ClickAt(k.x, k.y);
      }
      EXPECT_EQ(f.State().selectionMode, 0);
      EXPECT_TRUE(f.NextPage().ends_with(k.page)) << f.Page();
    }
  }
}

// While skipping, the click the skip makes at a choice only ends the wait: the choice stays for
// the player, even with the pointer on one.
TEST(Selections, TheSkipsOwnClickPicksNothing) {
  ChoiceFixture f;
  f.PlayToChoices();
  f.MoveTo(400, 303);
  ASSERT_EQ(f.Probe().Selected(), 2);
  f.Probe().SetSkip(1);
  f.Probe().Click();
  f.Frame();
  EXPECT_EQ(f.screen->GetScriptWait(), 0u);
  EXPECT_EQ(f.State().selectionMode, 1);
}

// Ctrl held skips up to a selection, which ends the skip while the game waits on it: the skip
// button shows dark there, as a fresh picture of the screen shows it, and not as the skip left it.
TEST(Selections, TheSkipButtonGoesDarkWhereASelectionEndsTheSkip) {
  struct {
    const char* name;
    void (ChoiceFixture::*toPageBefore)();
    i32 mode;
  } kinds[] = {{"mask", &ChoiceFixture::ToFirstPage, 2},
               {"choice box", &ChoiceFixture::ToPageBeforeChoices, 1}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    ChoiceFixture f;
    (f.*k.toPageBefore)();
    f.System().SkipUnread = 1;  // no unread page ends the skip first
    f.Send(WM_KEYDOWN, VK_CONTROL);
    for (int i = 0; i < 100 && f.State().selectionMode != k.mode; ++i) f.Frame();
    ASSERT_EQ(f.State().selectionMode, k.mode);
    for (int i = 0; i < 3; ++i) f.Frame();
    ASSERT_EQ(f.Probe().Skipping(), 0u);
    const std::vector<u32> shown = f.SkipButton();
    f.screen->Redraw();
    const std::vector<u32> dark = f.SkipButton();
    f.Probe().SetSkip(1);
    f.screen->Redraw();
    ASSERT_FALSE(f.SkipButton() == dark) << "the button looks the same lit";
    EXPECT_TRUE(shown == dark) << "the skip button still shows the skip";
  }
}

TEST(ChoiceBox, MouseClicksLeadToBothEndings) {
  struct {
    i32 x, y;
    const char* ending;
  } cases[] = {{130, 270, kTea}, {669, 302, kTea}, {400, 303, kCoffee}, {670, 335, kCoffee}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ChoiceFixture f;
    f.PlayToChoices();
    f.ClickAt(c.x, c.y);
    EXPECT_EQ(f.State().selectionMode, 0);
    EXPECT_EQ(f.NextPage(), c.ending);
    EXPECT_EQ(f.choiceSaves.commits, 1);
  }
}

TEST(ChoiceBox, TheTextLineAndTheSpaceAroundTheStripsPickNothing) {
  // Strip 0 (y 236-269, its bottom edge included) is the text line.
  for (auto [x, y] : std::vector<std::pair<i32, i32>>{
           {400, 250}, {400, 269}, {129, 280}, {671, 280}, {400, 336}, {400, 200}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    ChoiceFixture f;
    f.PlayToChoices();
    f.ClickAt(x, y);
    EXPECT_EQ(f.State().selectionMode, 1);
    EXPECT_EQ(f.Probe().Selected(), -1);
  }
}

TEST(ChoiceBox, KeysStepOverTheTextLineWrapAndPlaceTheCursor) {
  struct {
    std::vector<u32> keys;
    const char* ending;
  } cases[] = {{{VK_DOWN}, kTea},
               {{VK_UP}, kTea},  // without a selection either way starts at the first one
               {{VK_DOWN, VK_DOWN}, kCoffee},
               {{VK_UP, VK_UP}, kCoffee},
               {{VK_DOWN, VK_DOWN, VK_DOWN}, kTea}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size());
    ChoiceFixture f;
    f.PlayToChoices();
    f.MoveTo(10, 10);
    for (u32 k : c.keys) f.Key(k);
    const i32 chosen = f.Probe().Selected();
    ASSERT_GE(chosen, 1);
    RECT r;
    f.screen->GetSelect().GetChoiceRect(chosen, &r);
    EXPECT_EQ(g_Mouse.GetPos().x, static_cast<u32>(r.left + 200));
    EXPECT_EQ(g_Mouse.GetPos().y, static_cast<u32>(r.top + 20));
    f.Key(VK_RETURN);
    EXPECT_EQ(f.NextPage(), c.ending);
  }
}

TEST(ChoiceBox, EnterWithoutASelectionTakesTheFirstLineWhichCannotBePicked) {
  ChoiceFixture f;
  f.PlayToChoices();
  f.MoveTo(10, 10);
  f.Send(WM_KEYUP, VK_RETURN);
  EXPECT_EQ(f.Probe().Selected(), 0);
  EXPECT_EQ(g_Mouse.GetPos().y, 236u + 20);
  f.Send(WM_KEYUP, VK_RETURN);  // a click on the text line in the same frame
  f.Frame();
  EXPECT_EQ(f.State().selectionMode, 1) << "a text line is never taken";
  EXPECT_EQ(f.Probe().Selected(), -1) << "the mouse on the text line selects nothing";
  // Enter alone stays on such a box, each press selecting the line that the cursor then leaves
  // unselected; a key move first reaches the choices.
  for (int i = 0; i < 5; ++i) f.Key(VK_RETURN);
  EXPECT_EQ(f.State().selectionMode, 1);
  f.Key(VK_DOWN);
  f.Key(VK_RETURN);
  EXPECT_EQ(f.NextPage(), kTea);
}

TEST(ChoiceBox, KeysWithNothingToPickEndAtOnce) {
  ChoiceFixture f;
  f.screen->StartScript("text.txt");
  ASSERT_TRUE(f.RunToWait());
  GameState& s = f.State();
  SetChoice(s.choices[0], 0, "", "a line");
  SetChoice(s.choices[1], 0, "", "another line");
  f.screen->SetupSelect(s);
  s.selectionMode = 1;
  for (u32 k : {VK_DOWN, VK_UP}) {
    f.Key(k);  // would circle for ever looking for a choice
    EXPECT_EQ(f.Probe().Selected(), -1);
    EXPECT_EQ(f.Probe().KeyMove(), 0);
  }
}

TEST(ChoiceBox, TheMenuOpenSelectsNothingAndTheClickIgnoreFlagSwallowsOneClick) {
  ChoiceFixture f;
  f.PlayToChoices();
  f.MoveTo(400, 280);
  EXPECT_EQ(f.Probe().Selected(), 1);
  f.Send(WM_RBUTTONUP);
  f.Frame();  // the menu opens
  f.MoveTo(400, 281);
  EXPECT_EQ(f.Probe().MenuOpen(), 1u);
  EXPECT_EQ(f.Probe().Selected(), -1);
  f.Send(WM_RBUTTONUP);
  f.Frame();
  f.MoveTo(400, 280);
  f.Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<u32>(static_cast<u16>(-120)) << 16));
  f.Frame();  // the wheel's click ended in the ignore flag: nothing taken
  EXPECT_EQ(f.State().selectionMode, 1);
  f.ClickAt(400, 280);
  EXPECT_EQ(f.NextPage(), kTea);
}

TEST(ChoiceBox, TheHoveredStripIsHighlightedOnScreen) {
  ChoiceFixture f;
  f.PlayToChoices();
  // What the logic changes in one frame is drawn in the next.
  f.MoveTo(10, 10);
  f.Frame();
  const u32 plain = scenario::Pixel(f.back, 140, 310);
  f.MoveTo(400, 310);
  f.Frame();
  EXPECT_EQ(f.Probe().Selected(), 2);
  const u32 hovered = scenario::Pixel(f.back, 140, 310);
  EXPECT_NE(hovered, plain);
  f.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 310));
  f.Frame();
  f.Frame();
  EXPECT_NE(scenario::Pixel(f.back, 140, 310), hovered) << "held down";
}

// The keys highlight the choice they select as the mouse does, although the cursor they place
// lands on a choice already selected and so changes nothing itself.
TEST(ChoiceBox, TheKeyedChoiceIsHighlightedOnScreen) {
  struct {
    std::vector<u32> keys;
    i32 strip;
  } cases[] = {{{VK_DOWN}, 0},           {{VK_DOWN, VK_DOWN}, 1}, {{VK_UP}, 0},
               {{VK_UP, VK_UP}, 2},      {{VK_RETURN}, 0},        {{VK_DOWN, VK_UP}, 2},
               {{VK_RETURN, VK_DOWN}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, strip " << c.strip);
    ChoiceFixture f;
    f.screen->StartScript("text.txt");
    ASSERT_TRUE(f.RunToWait());
    GameState& s = f.State();
    for (i32 i = 0; i < 3; ++i) SetChoice(s.choices[i], 0, "a", "choice");
    f.screen->SetupSelect(s);
    s.selectionMode = 1;
    f.MoveTo(10, 10);
    f.screen->Redraw();
    const i32 y[3] = {250, 280, 310};  // inside the three strips
    u32 plain[3];
    for (i32 i = 0; i < 3; ++i) plain[i] = scenario::Pixel(f.back, 140, y[i]);
    for (u32 k : c.keys) f.Key(k);
    f.Frame();  // what the logic changes in one frame is drawn in the next
    ASSERT_EQ(f.Probe().Selected(), c.strip);
    for (i32 i = 0; i < 3; ++i) {
      EXPECT_EQ(scenario::Pixel(f.back, 140, y[i]) != plain[i], i == c.strip) << "strip " << i;
    }
  }
}

TEST(PlaceSelection, PanelsFollowTheMouseAndAClickTakesThePlace) {
  ChoiceFixture f;
  f.PlaceOverPage();
  GameState& s = f.State();
  f.MoveTo(100, 100);
  f.Probe().Click();
  f.Frame();  // the page's wait ends, with the pointer on no panel
  struct {
    i32 x, y, hovered;
  } cases[] = {{341, 73, 0},  {661, 182, 0},  {662, 182, -1}, {401, 317, 2},
               {721, 426, 2}, {371, 250, -1}, {100, 100, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    f.MoveTo(c.x, c.y);
    EXPECT_EQ(s.hoveredPanel, c.hovered);
    EXPECT_EQ(s.preparedSet.layers[1].priority, c.hovered == 0 ? 100 : -1);
    EXPECT_EQ(s.preparedSet.layers[3].priority, c.hovered == 2 ? 100 : -1);
  }
  f.ClickAt(500, 350);
  EXPECT_EQ(s.selectionMode, 0);
  EXPECT_EQ(s.preparedSet.layers[3].priority, 7);
  EXPECT_EQ(s.preparedSet.layers[3].slot, -1);
  EXPECT_EQ(s.windowLayers[0].shown, 1);
  EXPECT_TRUE(f.NextPage().ends_with(kCoffee));
}

}  // namespace
