// The window menu's Save, Load, System and skip items as the in-game screen takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

// Each row plays the text script to its first wait on a new screen, sets the three flags and makes
// one request. The outcome is a pending request number, a screen opened at once with 0 pending, or
// neither.
TEST(MenuRequests, SaveLoadAndSystemRaiseTheirRequestsOnlyWhereTheyMayOpen) {
  enum Item { kSave, kLoad, kSystem };
  struct {
    Item item;
    // No row sets more than one flag. A listed screen refuses all three items, while extras
    // refuses save and load but still lets System through as 9.
    bool title, listed, extras;
    i32 request;
    const char* opened;  // what opened at once, or null
  } cases[] = {
      {kSave, false, false, false, 6, nullptr},
      {kLoad, false, false, false, 7, nullptr},
      {kSystem, false, false, false, 9, nullptr},
      {kSave, true, false, false, 0, nullptr},
      {kLoad, true, false, false, 0, "title load"},
      {kSystem, true, false, false, 0, "title config"},
      {kSave, false, true, false, 0, nullptr},
      {kLoad, false, true, false, 0, nullptr},
      {kSystem, false, true, false, 0, nullptr},
      {kSave, false, false, true, 0, nullptr},
      {kLoad, false, false, true, 0, nullptr},
      {kSystem, false, false, true, 9, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " title " << c.title << " listed " << c.listed
                                    << " extras " << c.extras);
    GameMainFixture f;
    f.screen->StartScript("text.txt");
    ASSERT_TRUE(f.RunToWait());
    f.screens.titleActive = c.title;
    f.screens.screenListed = c.listed;
    f.screens.fromExtras = c.extras;
    // Skipping is switched on first so that the 0 expected below shows the request ended it, even
    // in rows where the request is refused.
    f.Probe().SetSkip(1);
    if (c.item == kSave) f.screen->RequestSave();
    if (c.item == kLoad) f.screen->RequestLoad();
    if (c.item == kSystem) f.screen->RequestSystem();
    EXPECT_EQ(f.Probe().Skipping(), 0u) << "skipping ends first";
    EXPECT_EQ(f.Probe().PendingRequest(), c.request);
    // A null becomes an empty list, so a row also fails if anything opens unexpectedly.
    EXPECT_EQ(f.screens.opened,
              c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
  }
}

TEST(MenuRequests, TheSkipItemsSetTheReadSkipModeAndStartSkipping) {
  for (u32 readSkip : {0u, 1u}) {
    GameMainFixture f;
    f.screen->StartScript("text.txt");
    ASSERT_TRUE(f.RunToWait());
    f.screen->RequestSkip(readSkip);
    // The request number and read-skip mode are checked before another frame runs; skipping itself
    // is checked after one.
    EXPECT_EQ(f.Probe().PendingRequest(), 14);
    EXPECT_EQ(f.Probe().ReadSkip(), readSkip);
    f.Frame();
    EXPECT_EQ(f.Probe().Skipping(), 1u);
  }
}

}  // namespace
