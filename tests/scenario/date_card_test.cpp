// The Date command of the sample's date.txt with the real card and the script's cross-fades: the
// card comes up over the scene, holds, goes, and the script reads on to the next page.
#include <gtest/gtest.h>

#include "adv/scene/date_display.h"
#include "adv/text/message_text.h"
#include "effects/script_effects.h"
#include "engine/message_chain.h"
#include "tests/scenario/game_main_fixture.h"
#include "tests/shared/task_frame.h"

namespace scenario {
namespace {

struct DateCardFixture : GameMainFixture {
  DateCardFixture() {
    DateDisplayContext d;
    d.tasks = &tasks;
    d.chain = &chain;
    d.back = &back;
    d.system = &System();
    d.effects = &effects.Seam();
    d.isSkipping = [this] { return screen->IsSkipping(); };
    card = std::make_unique<CDateDisplay>(d);
    GameMainContext c;
    c.data = data.get();
    c.pict = pict.get();
    c.pict2 = pict2.get();
    c.back = &back;
    c.tasks = &tasks;
    c.chain = &chain;
    screen =
        std::make_unique<CGameMain>(c, GameMainSeams{effects.Seam(), backlog, volumes, choiceSaves,
                                                     screens, *card, movie, playSelect});
    System().EffectMode = 1;
    screen->StartScript("date.txt");
    screen->Open();
  }
  // The screen goes first: its end stops the weather through this fixture's effects.
  ~DateCardFixture() {
    tasks.RemoveAll();
    screen.reset();
  }

  // One frame of the game's loop, then 33 ms.
  void Step() {
    RunTaskFrame(tasks);
    chain.Purge();
    clock.Advance(33);
  }
  std::string Page() { return PageText(State().windows[0]); }

  CMessageChain chain;
  TransitionBusyFlag busy;
  CScriptEffects effects{TransitionEnv{&tasks, &chain, pict.get(), 800, 600, &busy}, &back};
  std::unique_ptr<CDateDisplay> card;
};

TEST(DateCard, ComesUpHoldsGoesAndTheScriptReadsOn) {
  DateCardFixture f;
  // Frames until the Date line starts the card, until the card is up (its white paper fills the
  // corner), then until the screen's own page shows again.
  int frames = 0;
  while (!f.tasks.Contains(f.card.get()) && frames < 200) f.Step(), ++frames;
  const u32 before = Pixel(f.back, 5, 5);
  EXPECT_NE(before, 0xFFFFFFu);
  while (Pixel(f.back, 5, 5) != 0xFFFFFFu && frames < 200) f.Step(), ++frames;
  ASSERT_LT(frames, 200);
  EXPECT_TRUE(f.screen->IsWaiting());
  EXPECT_EQ(f.Page(), "");
  const u32 up = f.clock.Now();
  while (f.screen->IsWaiting() && frames < 400) f.Step(), ++frames;
  ASSERT_FALSE(f.screen->IsWaiting());
  // The hold of a second and the fade back of 765 ms.
  EXPECT_GE(f.clock.Now() - up, 1000u + 765u);
  EXPECT_EQ(Pixel(f.back, 5, 5), before);  // the screen as it was before the card
  for (int i = 0; i < 20 && f.screen->GetScriptWait() == 0; ++i) f.Step();
  EXPECT_EQ(f.Page(), "そして、次の日。");
  EXPECT_FALSE(f.tasks.Contains(f.card.get()));
}

TEST(DateCard, QuickScreensLetTheScriptReadOnWithinAFewFrames) {
  DateCardFixture f;
  f.System().QuickScreens = 1;
  for (int i = 0; i < 12 && f.screen->GetScriptWait() == 0; ++i) f.Step();
  EXPECT_EQ(f.Page(), "そして、次の日。");
}

}  // namespace
}  // namespace scenario
