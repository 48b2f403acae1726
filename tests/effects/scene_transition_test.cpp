// The script's UpDate and Effect on the in-game screen over the sample disc, with the real
// transitions: the hand-off and its failures, the running flag, and every cross-fade and mask
// wipe of the sample script drawn to PNG frames (build/transition_frames/) while the script goes
// on after each.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "adv/save/system_data.h"
#include "effects/script_effects.h"
#include "engine/error_log.h"
#include "engine/math_tables.h"
#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "platform/png_file.h"
#include "tests/effects/effects_scene.h"
#include "tests/shared/engine_probes.h"

namespace {

// The in-game screen with the real effects, and the transitions it has running.
struct TransitionScene : effectstest::EffectsScene {
  // Tasks listed at the transitions' priority other than the screen itself.
  int Running() {
    int n = 0;
    for (CTask* t = CTaskProbe::Head(tasks); t; t = CTaskProbe::Next(*t)) {
      n += t->GetPriority() == TASK_PRIORITY_NORMAL && t != screen.get();
    }
    return n;
  }
  u32 BackPixel(i32 x, i32 y) { return scenario::Pixel(back, x, y); }
};

// Whether an UpDate hands the screen to a transition; whenever none starts, the new scene is
// applied, nothing waits and the running flag is down again.
TEST(SceneTransitions, UpDateHandOffAndEveryWayNothingStarts) {
  struct Case {
    const char* line;
    u32 effectMode;
    bool skip;
    int result;
    bool waits;
  } cases[] = {
      {"<UpDate Cross,500>", 1, false, 1, true},
      {"<UpDate ImageCross2,300,grad_top.bmp,top>", 2, false, 1, true},
      {"<UpDate Cross,500>", 0, false, 1, false},
      {"<UpDate Cross,500>", 1, true, 1, false},
      {"<UpDate Pattern,500,pattern_squares.bmp,0,50,50>", 1, false, 1, false},
      {"<UpDate Waip,x,500>", 1, false, 1, true},
      {"<UpDate InstantChange,seq,2>", 1, false, 0, false},
      {"<UpDate Nothing,500>", 1, false, 1, false},
      {"<UpDate Normal>", 1, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TransitionScene f;
    f.screen->StartScript("transitions.txt");
    f.screen->Open();
    f.System().EffectMode = c.effectMode;
    f.Probe().SetSkip(c.skip);
    f.Exec("<BgSet bg_sky.bmp>");
    EXPECT_EQ(f.Exec(c.line), c.result);
    EXPECT_STREQ(f.State().shownSet.layers[0].picture, "bg_sky.bmp");
    EXPECT_EQ(f.screen->IsWaiting(), c.waits);
    EXPECT_EQ(f.Running(), c.waits ? 1 : 0);
    EXPECT_EQ(f.busy.Get(), c.waits ? 1u : 0u);
    if (!c.waits) continue;
    EXPECT_EQ(f.screen->GetWaitKind(), 1);
    for (int i = 0; i < 40 && f.Running(); ++i) f.Frame();
    EXPECT_EQ(f.Running(), 0);
    EXPECT_FALSE(f.screen->IsWaiting());  // woken, and the wait cleared by its next frame
    EXPECT_EQ(f.busy.Get(), 0u);
  }
}

// Effect shows the prepared scene at once; with effects off nothing starts, else the shake
// takes the screen and its first frame already moves the scene 20 pixels right.
TEST(SceneTransitions, EffectShowsThePreparedSceneThenPlaysOnIt) {
  for (u32 mode : {0u, 1u}) {
    TransitionScene f;
    f.screen->StartScript("transitions.txt");
    f.screen->Open();
    f.System().EffectMode = mode;
    f.Exec("<BgSet bg_sky.bmp>");
    EXPECT_EQ(f.Exec("<Effect Shake,X,5>"), 1);
    EXPECT_EQ(f.BackPixel(600, 150), 0xFFF0B4u) << mode;  // the sun of the prepared sky
    EXPECT_EQ(f.screen->IsWaiting(), mode == 1);
    EXPECT_EQ(f.busy.Get(), mode);
    if (mode == 0) continue;
    f.Frame();
    EXPECT_EQ(f.BackPixel(620, 150), 0xFFF0B4u);
    EXPECT_EQ(f.BackPixel(10, 150), 0u);
  }
}

// The sample script, played with a click at each key wait: every UpDate with a transition hands
// the screen over, draws frames between the two scenes, ends on the new one and lets the script
// reach its next key wait.
TEST(SceneTransitions, EverySampleTransitionRunsAndTheScriptGoesOn) {
  TransitionScene f;
  const std::filesystem::path out = std::filesystem::path(ZEL_BINARY_DIR) / "transition_frames";
  std::filesystem::create_directories(out);
  f.screen->StartScript("transitions.txt");
  f.screen->Open();
  auto toKeyWait = [&]() {
    for (int i = 0; i < 100; ++i) {
      if (f.screen->GetScriptWait() && !f.screen->IsWaiting()) return true;
      f.Frame();
    }
    return false;
  };
  ASSERT_TRUE(toKeyWait());
  // Each UpDate of the script in order: one that runs, one that ends on its first frame (a
  // duration of 0), one that starts nothing (no name, a pan of no distance), an effect, whose
  // last frame stays until the scene is drawn again (one of strength 0 changes nothing), or a
  // picture sequence that loops until a click.
  enum Kind { kRuns, kInstant, kNone, kEffect, kStill, kUntilClick };
  const struct {
    const char* name;
    Kind kind;
  } runs[] = {{"cross", kRuns},
              {"cross2", kRuns},
              {"noisec", kRuns},
              {"imagecross_radial", kRuns},
              {"imagecross_stripes", kRuns},
              {"imagecross2_left", kRuns},
              {"imagecross2_right", kRuns},
              {"imagecross2_top", kRuns},
              {"imagecross2_bottom", kRuns},
              {"pattern", kRuns},
              {"waip_x", kRuns},
              {"waip_y", kRuns},
              {"blind_x", kRuns},
              {"blind_y_0ms", kInstant},
              {"circle_inside", kRuns},
              {"circle_outside", kRuns},
              {"plain", kNone},
              {"scroll_diagonal", kRuns},
              {"scroll_back", kRuns},
              {"scroll2", kRuns},
              {"scroll_still", kNone},
              {"zoom_from_nothing", kRuns},
              {"zoom_down", kRuns},
              {"zoomr", kRuns},
              {"alphac_spin_grow", kRuns},
              {"alphac_shrink_to_nothing", kRuns},
              {"rotate_back", kEffect},
              {"rotate", kEffect},
              {"blur_spin", kEffect},
              {"blur2_x", kEffect},
              {"blur2_y_0ms", kInstant},
              {"raster", kRuns},
              {"water", kRuns},
              {"whirl", kRuns},
              {"water_effect", kEffect},
              {"water_effect_still", kStill},
              {"water_effect_beyond", kEffect},
              {"shake_x", kEffect},
              {"shake_y", kEffect},
              {"shake_both_0", kEffect},
              {"instantchange_moon", kRuns},
              {"instantchange_one_a_frame", kRuns},
              {"instantchange_moon_3_loops", kRuns},
              {"instantchange_until_click", kUntilClick}};
  for (const auto& [name, kind] : runs) {
    SCOPED_TRACE(name);
    f.Probe().Click();
    if (kind == kNone) {
      f.Frame();  // the click read, the script run on to its next key wait
      ASSERT_TRUE(toKeyWait());
      EXPECT_EQ(f.Running(), 0);
      EXPECT_EQ(f.busy.Get(), 0u);
      continue;
    }
    // The script runs on to the UpDate, which starts the transition.
    for (int i = 0; i < 5 && !f.Running(); ++i) f.Frame();
    ASSERT_EQ(f.Running(), 1);
    // A grid of points over the screen (a turn keeps the centre, a sideways move a vertical
    // gradient).
    auto probe = [&]() {
      u64 h = 0;
      for (i32 y = 5; y < 600; y += 37) {
        for (i32 x = 3; x < 800; x += 41) h = h * 1000003 + f.BackPixel(x, y);
      }
      return h;
    };
    const u64 first = probe();
    bool between = false;
    for (int frame = 0; f.Running() && frame < 60; ++frame) {
      f.Frame();
      if (frame % 3 == 0) {  // enough to look at; each file costs more than a frame
        const std::string file = std::string(name) + "_" + std::to_string(frame) + ".png";
        const plat::PixelMap map{f.back.Lock(), 800, 600, f.back.GetPitch(),
                                 f.back.GetPixelFormat()};
        EXPECT_TRUE(plat::SavePng((out / file).string(), map));
        f.back.Unlock();
      }
      between |= f.Running() && probe() != first;
      if (kind == kUntilClick && frame == 45) f.chain.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
    }
    EXPECT_EQ(f.Running(), 0);
    EXPECT_NE(between, kind == kInstant || kind == kStill);
    ASSERT_TRUE(toKeyWait());
    EXPECT_EQ(f.busy.Get(), 0u);
    if (kind == kEffect || kind == kStill || std::string(name).starts_with("blur2")) continue;
    // The fade to white stays white; every other ends on the new scene, the circle on its last
    // mask-blended frame (at mask 255 the MMX arithmetic is within one level of it).
    const std::string n = name;
    const u32 want =
        n == "cross2" ? 0xFFFFFFu : scenario::Pixel(*f.screen->GetSceneImage(), 400, 300);
    const u32 got = f.BackPixel(400, 300);
    const int slack = n.starts_with("circle") ? 1 : 0;
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR((got >> shift) & 255, (want >> shift) & 255, slack) << shift;
    }
    EXPECT_EQ(f.busy.Get(), 0u);
  }
}

}  // namespace
