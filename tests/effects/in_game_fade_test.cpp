// The in-game screen's own cross-fades with the real transitions: a click or Enter cuts a
// skippable one short, and changes nothing during one that must run whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/effects/effects_scene.h"

namespace {

struct FadeScene : effectstest::EffectsScene {
  FadeScene() {
    screen->StartScript("text.txt");
    screen->Open();
  }
  // Frames until the script waits for a click with no transition running.
  bool ToKeyWait() {
    for (int i = 0; i < 100; ++i) {
      if (screen->GetScriptWait() && !screen->IsWaiting()) return true;
      Frame();
    }
    return false;
  }
  // Frames until the fade has ended (the running flag is down); -1 when it never does.
  int FramesToEnd() {
    for (int i = 1; i <= 100; ++i) {
      Frame();
      if (!busy.Get()) return i;
    }
    return -1;
  }
};

TEST(InGameFades, ASkipCutsOnlyTheSkippableFadesShort) {
  using Start = std::function<void(FadeScene&)>;
  const struct Case {
    const char* name;
    Start start;
    bool skippable;
    u32 message;  // the player's skip
    WPARAM key;
  } cases[] = {
      {"place selection",
       [](FadeScene& f) {
         f.Exec("<SltPlaceAdd 0,place_chr0.bmp,place_panel0.bmp,x>");
         f.Exec("<SltPlaceRun bg_room.bmp>");
       },
       false, WM_LBUTTONUP, 0},
      {"system screen",
       [](FadeScene& f) {
         f.screen->RequestCommand(9);
         f.Frame();
       },
       false, WM_KEYUP, VK_RETURN},
      {"back to the choice",
       [](FadeScene& f) {
         f.screens.choiceSave = true;
         f.screen->RequestCommand(10);
         f.Frame();
       },
       true, WM_RBUTTONUP, 0},
      {"windows hidden",
       [](FadeScene& f) {
         f.screen->RequestCommand(17);
         f.Frame();
       },
       true, WM_KEYUP, VK_RETURN},
  };
  // Frames from the fade's first frame until it ends, with `message` dispatched after that
  // first frame (0: none). The clock is the process's, so one scene runs at a time.
  auto framesToEnd = [](const Case& c, u32 message, WPARAM key) {
    FadeScene f;
    EXPECT_TRUE(f.ToKeyWait());
    c.start(f);
    EXPECT_TRUE(f.screen->IsWaiting());
    EXPECT_EQ(f.busy.Get(), 1u);
    f.Frame();
    if (message) f.chain.Dispatch(nullptr, message, key, 0);
    return 1 + f.FramesToEnd();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int whole = framesToEnd(c, 0, 0);
    ASSERT_GT(whole, 2);
    EXPECT_EQ(framesToEnd(c, c.message, c.key), c.skippable ? 2 : whole);
  }
}

}  // namespace
