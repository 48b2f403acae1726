// Saving in the middle of the sample's scene script and loading the save into a fresh in-game
// screen: the loaded game shows the same frames and plays on to the same end.
#include <gtest/gtest.h>

#include "adv/save/save_slots.h"
#include "tests/adv/save_fixture.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

u64 Checksum(CDirectDrawSurface& s) {
  u64 h = 1469598103934665603ull;
  for (i32 y = 0; y < s.GetHeight(); ++y) {
    for (i32 x = 0; x < s.GetWidth(); ++x) h = (h ^ scenario::Pixel(s, x, y)) * 1099511628211ull;
  }
  return h;
}

// What the player sees at each click wait from here to the end of the script.
struct Trace {
  std::vector<i32> positions;
  std::vector<u64> frames;
  bool operator==(const Trace&) const = default;
};

Trace PlayOn(GameMainFixture& f) {
  Trace t;
  do {
    t.positions.push_back(f.State().position);
    t.frames.push_back(Checksum(f.back));
  } while (f.ClickToWait());
  return t;
}

TEST(SaveGame, LoadedGameShowsAndPlaysTheSame) {
  for (int waits = 1; waits <= 2; ++waits) {
    SCOPED_TRACE(waits);
    const std::string base = advtest::FreshFolder().string();
    GameMainFixture played;
    played.data->SetBasePath(base);
    CSaveSlots playedSlots(played.data->GetSaveData());
    played.screen->StartScript("scene.txt");
    ASSERT_TRUE(played.RunToWait());
    for (int i = 1; i < waits; ++i) ASSERT_TRUE(played.ClickToWait());
    ASSERT_EQ(playedSlots.Save(1, {2026, 12, 16, 12, 0, 0}), 1);
    const SaveHeader& header = *played.data->GetSaveData().GetHeader();
    EXPECT_NE(header.thumbnail[0] | header.thumbnail[1] | header.thumbnail[2], 0);
    const Trace expected = PlayOn(played);

    GameMainFixture loaded;  // a new run
    loaded.data->SetBasePath(base);
    CSaveSlots loadedSlots(loaded.data->GetSaveData());
    ASSERT_EQ(loadedSlots.Load(1), 1);
    ASSERT_TRUE(loaded.RunToWait());
    EXPECT_EQ(PlayOn(loaded), expected);
    EXPECT_TRUE(loaded.dialogs.Records().empty());
  }
}

}  // namespace

namespace {

// Every state the sample's scripts stop in passes the checks a loaded save must pass (its
// positions within its scripts included), so no save the game writes is refused when it is
// loaded.
TEST(SaveGame, EveryWaitOfTheSampleIsASoundSave) {
  for (const char* script :
       {"main.txt", "layers.txt", "text.txt", "scene.txt", "transitions.txt"}) {
    SCOPED_TRACE(script);
    GameMainFixture f;
    f.screen->StartScript(script);
    int waits = 0;
    for (bool waiting = f.RunToWait(); waiting && waits < 100; waiting = f.ClickToWait()) {
      f.screen->StoreSlotRecords(f.State());
      EXPECT_TRUE(IsSoundSavedState(f.State())) << "wait " << waits;
      EXPECT_TRUE(f.data->GetSaveData().FitsScripts(f.State())) << "wait " << waits;
      ++waits;
    }
    EXPECT_GT(waits, 0);
  }
}

}  // namespace
