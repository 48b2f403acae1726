// The script's names for transitions, effects and weather: which object each starts, with
// which arguments, and what the weather commands keep for loading.
#include "effects/effect_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "adv/script/game_data.h"
#include "engine/error_log.h"
#include "engine/math_tables.h"
#include "tests/shared/engine_probes.h"
#include "transition_fixture.h"

namespace {

using tools::GreyPicture;
using transtest::PictureArchive;
using transtest::TransitionFixture;

// The mask's grey rises 16 a column, from 0 at the left to 240 in column 15, so a test can tell
// which column a value came from: column 3 holds 48. The row counts in the case table below rest
// on its 16 × 8 size.
PictureArchive Pictures() {
  return PictureArchive({
      {"mask.bmp", tools::WriteBmp24(GreyPicture(16, 8, [](int x, int) { return x * 16; }))},
      {"pattern.bmp", tools::WriteBmp24(GreyPicture(
                          64, 8, [](int, int) { return 0; }, true))},
  });
}

// The base is built before the members, so env, tasks, busy and back exist by the time the objects
// take them. Among the members the order matters too: weatherEnv stands before the three weather
// objects, and commands after every object it is given.
struct Commands : TransitionFixture {
  explicit Commands(CArcFile* pict) : TransitionFixture(16, 8, pict) {
    // The tables are global and outlive the fixture, so they are built only when none exist yet.
    // EffectsScene builds its own 800 × 600 ones if it finds another size.
    if (!g_MathTables.SineF()) g_MathTables.Build(4, 4);  // the weather's camera turns by them
    mask.Create(800, 600);
    state = std::make_unique<GameState>();
    std::memset(state.get(), 0, sizeof(GameState));
  }
  // Builds the call from the script's words. The arguments are cleared first, so a word that is
  // not given reads as empty instead of keeping the one from the previous call. The call refers to
  // the fixture's own data and recompose, so it must not outlive the fixture.
  EffectCall Call(std::initializer_list<const char*> words, u32 mode = 1) {
    std::memset(args, 0, sizeof(args));
    int i = 0;
    for (const char* w : words) std::strcpy(args[i++], w);
    EffectCall call{args,  data,    mode,  &waiter,  &back,    &old,
                    &next, &source, &mask, env.pict, recompose};
    call.sequenceScene = &sequenceScene;
    return call;
  }

  CTransCross cross{env};
  CTransCross2 cross2{env};
  CTransNoiseC noiseC{env};
  CTransImageCross imageCross{env};
  CTransImageCross2 imageCross2{env};
  CTransPattern pattern{env};
  CTransWaip waip{env};
  CTransCircle circle{env};
  CTransScroll scroll{env};
  CTransScroll2 scroll2{env};
  CTransZoom zoom{env};
  CTransZoomR zoomR{env};
  CTransRotate rotate{env};
  CTransAlphaC alphaC{env};
  CTransBlur blur{env};
  CTransBlur2 blur2{env};
  CTransRaster raster{env};
  CTransWater water{env};
  CTransWhirl whirl{env};
  CTransShake shake{env};
  WeatherEnv weatherEnv{&tasks, env.pict, &busy, &back};
  CRainEffect rain{weatherEnv};
  CSnowEffect snow{weatherEnv};
  CLeafEffect leaf{weatherEnv};
  CTransInstantChange instantChange{env};
  // The first twenty stand in the same order as the objects array of the first test; the weather
  // objects and the picture sequence follow and are not in that array.
  CEffectCommands commands{
      {cross,  cross2,  noiseC, imageCross, imageCross2, pattern, waip, circle,
       scroll, scroll2, zoom,   zoomR,      rotate,      alphaC,  blur, blur2,
       raster, water,   whirl,  shake,      rain,        snow,    leaf, instantChange},
      busy};
  transtest::SequenceSceneRecord sequenceScene;
  CGameData data;
  ExecArgs args = {};
  CDirectDrawSurface source;
  CPlane8 mask;
  u32 recompose = 0;
  std::unique_ptr<GameState> state;
};

// Each UpDate and Effect name: the object it starts and the time at which that ends (fast mode
// halves the duration), or why nothing started.
TEST(EffectCommands, UpDateAndEffectNamesStartTheirObjects) {
  PictureArchive arc = Pictures();
  struct Case {
    bool effect;
    // Each list's backing array lives as long as cases does, so a Case must not be kept beyond it.
    std::initializer_list<const char*> words;
    u32 mode;
    // 1 when an object started, 0 when the name starts none here (Normal, Fade), -1 when the name
    // is known but its start is refused. InstantChange gives -1 because this test loads no
    // sequence definitions.
    int result;
    int object;  // index into the transitions; -1 none
    // The first time at which a frame ends the object, after rounding to whole steps. Cross over
    // 1000 ms takes 3 ms a level, so 255 × 3 = 765; Cross2 over 100 ms moves 2 levels a
    // millisecond and passes 255 at 128.
    u32 endsAt;  // ms after the start
  } cases[] = {
      {false, {"Cross", "1000"}, 1, 1, 0, 765},
      {false, {"cross", "1000"}, 2, 1, 0, 255},  // 500 ms: 1 ms a level
      {false, {"Cross2", "100"}, 1, 1, 1, 128},
      {false, {"NoiseC", "1000"}, 1, 1, 2, 510},  // two halves of 255 ms
      {false, {"ImageCross", "1000", "mask.bmp"}, 1, 1, 3, 511},
      {false, {"ImageCross", "2000", "mask.bmp"}, 2, 1, 3, 511},
      {false, {"ImageCross2", "6", "mask.bmp", "left"}, 1, 1, 4, 6},  // 6 steps over 16 pixels
      {false, {"Pattern", "400", "pattern.bmp", "4", "16", "8"}, 1, 1, 5, 300},
      {false, {"Pattern", "400", "pattern.bmp", "0", "16", "8"}, 1, -1, -1, 0},
      {false, {"Waip", "x", "17"}, 1, 1, 6, 17},     // 17 strip steps across 16 pixels
      {false, {"Blind", "y", "500"}, 1, 1, 6, 496},  // 16 steps of 31 ms down 8 pixels
      {false, {"Circle", "Inside", "1000"}, 1, 1, 7, 1000},
      {false, {"Circle", "Outside", "1000"}, 1, 1, 7, 1500},
      {false, {"InstantChange", "seq", "2"}, 1, -1, -1, 0},
      {false, {"Normal"}, 1, 0, -1, 0},
      {false, {"Fade", "500"}, 1, 0, -1, 0},
      {false, {"Zoom", "1024", "512", "512"}, 1, 1, 10, 512},  // 1 ms and 1 scale unit a step
      {false, {"ZoomR", "512", "1024", "512"}, 1, 1, 11, 512},
      {false, {"AlphaC", "mask.bmp", "0", "2048", "ON", "1000"}, 1, 1, 13, 1024},  // 2 a step
      {false, {"Zoom", "100", "100", "500"}, 1, -1, -1, 0},
      {false, {"ZoomR", "-5", "100", "500"}, 1, 1, 11, 420},  // 105 units, 4 ms a unit
      {false, {"AlphaC", "mask.bmp", "0", "0", "ON", "500"}, 1, -1, -1, 0},
      {true, {"Rotate", "WatchR", "1024"}, 1, 1, 12, 1023},
      {true, {"Rotate", "", "2048"}, 2, 1, 12, 1023},
      {true, {"Blur", "ON", "1024", "2048", "100", "1024"}, 1, 1, 14, 1024},
      {true, {"Blur", "", "50", "50", "100", "1024"}, 1, -1, -1, 0},
      {true, {"Blur2", "x", "128", "100"}, 1, 1, 15, 62},  // 1000 over 16 pixels: 62 ms a pixel
      {false, {"Water", "256"}, 1, 1, 17, 255},
      {false, {"Whirl", "1000"}, 1, 1, 18, 997},  // level 255 at progress 1020
      {true, {"Water", "300", "500"}, 1, 1, 17, 501},
      {true, {"Water", "999", "1000"}, 2, 1, 17, 501},
  };
  // A fresh fixture for each case keeps one start from showing in the next, and puts the clock
  // back to 1000, from which the frames below count.
  for (const Case& c : cases) {
    Commands f(arc.Get());
    // Case.object indexes this array, so a new entry goes at the end or the table's numbers shift.
    CTransition* objects[] = {&f.cross,   &f.cross2, &f.noiseC, &f.imageCross, &f.imageCross2,
                              &f.pattern, &f.waip,   &f.circle, &f.scroll,     &f.scroll2,
                              &f.zoom,    &f.zoomR,  &f.rotate, &f.alphaC,     &f.blur,
                              &f.blur2,   &f.raster, &f.water,  &f.whirl,      &f.shake};
    const std::string name = *c.words.begin();
    const EffectCall call = f.Call(c.words, c.mode);
    ASSERT_EQ(c.effect ? f.commands.StartEffect(call) : f.commands.StartUpdateTransition(call),
              c.result)
        << name;
    // Looked at before any frame runs: the start itself lists the object, and no other one is
    // listed. With -1 the whole array must be unlisted.
    for (int i = 0; i < std::ssize(objects); ++i)
      EXPECT_EQ(f.Listed(*objects[i]), i == c.object) << name << i;
    // A start that did not happen must leave the running flag down, or the script would go on
    // waiting for a transition that never ends.
    if (c.object < 0) {
      EXPECT_EQ(f.busy.Get(), 0u) << name;
      continue;
    }
    CTransition& t = *objects[c.object];
    EXPECT_EQ(t.GetWaitLink().GetTarget(), &f.waiter);
    // The second half counts from the frame that ends the first, so that frame must fall exactly
    // at 255 ms. The end at 510 is then 255 ms after 1255; the two frames below run at 254, still
    // listed, and at 255, gone.
    if (c.object == 2) f.FrameAt(1000, 255);  // the noise fade's first half
    f.FrameAt(c.object == 2 ? 1255 : 1000, c.endsAt - (c.object == 2 ? 256 : 1));
    EXPECT_TRUE(f.Listed(t)) << name << " " << c.mode;
    f.FrameAt(c.object == 2 ? 1255 : 1000, c.endsAt - (c.object == 2 ? 255 : 0));
    EXPECT_FALSE(f.Listed(t)) << name << " " << c.mode;
    EXPECT_EQ(f.waiter.IsWoken(), 1) << name;
  }
}

// The loop count is halved in fast mode as a duration is, but a loop that was asked for stays:
// only a count of 0 runs until the player skips. The sequence is pointed at the waiter and its
// last picture becomes the scene's background.
TEST(EffectCommands, InstantChangeLoopsHalvedInFastModeNeverBecomeEndless) {
  PictureArchive arc(transtest::SequenceEntries());
  const struct {
    const char* loops;
    u32 mode;
    int cycles;  // -1: still running after six
  } cases[] = {{"1", 2, 1}, {"3", 2, 1}, {"4", 2, 2}, {"2", 1, 2}, {"0", 2, -1}, {"-1", 2, -1}};
  // In fast mode 3 becomes 1 and 4 becomes 2, but 1 stays 1, since halving it to 0 would ask for
  // an endless run.
  for (const auto& [loops, mode, cycles] : cases) {
    SCOPED_TRACE(std::string(loops) + " mode " + std::to_string(mode));
    Commands f(arc.Get());
    ASSERT_EQ(f.instantChange.LoadDefinitions(arc.Get()), 1);
    const u32 start = f.clock.Now();
    ASSERT_EQ(f.commands.StartUpdateTransition(f.Call({"InstantChange", "a", loops}, mode)), 1);
    EXPECT_EQ(f.instantChange.GetWaitLink().GetTarget(), &f.waiter);
    EXPECT_EQ(f.sequenceScene.background, "p2.bmp");
    int ran = 0;
    // The list is looked at only between cycles, so ran counts whole ones; the limit of six stops
    // the loop for a sequence that never ends by itself.
    for (; ran < 6 && f.Listed(f.instantChange); ++ran) {
      // Each time is the first millisecond past a picture's end at 100, 200 or 300. The frame at
      // 301 closes the cycle and the next one counts from it, hence the offset of ran × 301.
      for (u32 ms : {101u, 201u, 301u}) f.FrameAt(start, ran * 301 + ms);
    }
    EXPECT_EQ(ran, cycles < 0 ? 6 : cycles);
    EXPECT_EQ(f.Listed(f.instantChange), cycles < 0);
  }
}

// Case does not matter, as TOP shows. An empty or unknown word, such as "up", falls back to 0, the
// same as left.
TEST(EffectCommands, GradientDirectionWords) {
  PictureArchive arc = Pictures();
  for (auto [word, direction] :
       {std::pair{"right", 2}, {"TOP", 1}, {"bottom", 3}, {"left", 0}, {"", 0}, {"up", 0}}) {
    Commands f(arc.Get());
    f.commands.StartUpdateTransition(f.Call({"ImageCross2", "600", "mask.bmp", word}));
    EXPECT_EQ(f.imageCross2.GetDirection(), direction) << word;
  }
}

// A duration of -1 is the longest there is, and a click still ends it.
TEST(EffectCommands, DurationMinusOneIsUnsignedAndSkippable) {
  PictureArchive arc = Pictures();
  for (u32 mode : {1u, 2u}) {
    Commands f(arc.Get());
    f.commands.StartUpdateTransition(f.Call({"Cross", "-1"}, mode));
    // Even halved, the duration needs more than two hours for its first level, so the old picture
    // (0) must still show after one.
    f.FrameAt(1000, 3600000);  // an hour: 16,777,215 (or 8,388,607) ms a level
    EXPECT_EQ(f.At(f.back, 0, 0), 0u) << mode;
    // The click takes effect on the next frame, which puts up the new picture (255) and takes the
    // fade off the list.
    f.Send(WM_LBUTTONUP);
    f.FrameAt(1000, 3600001);
    EXPECT_FALSE(f.Listed(f.cross)) << mode;
    EXPECT_EQ(f.At(f.back, 0, 0), 255u) << mode;
  }
}

TEST(EffectCommands, AnEffectNameThatIsNoneStartsNothing) {
  PictureArchive arc = Pictures();
  Commands f(arc.Get());
  // Cross is a name for UpDate only, so the answer is 0 and not the -1 of a refused start.
  EXPECT_EQ(f.commands.StartEffect(f.Call({"Cross", "500"})), 0);
  // Head followed directly by tail means that the list holds no task at all, which also covers the
  // weather objects.
  EXPECT_EQ(CTaskProbe::Next(*CTaskProbe::Head(f.tasks)), CTaskProbe::Tail(f.tasks));
}

TEST(EffectCommands, WeatherRecordsKeptForLoading) {
  PictureArchive arc = Pictures();
  Commands f(arc.Get());
  GameState& s = *f.state;
  // Clears recompose before each command, so the value returned is that command's own: 1 for the
  // mask and for weather switched on, 0 for rain's amount and snow's speed.
  auto run = [&](ExecKeyword k, std::initializer_list<const char*> words) {
    f.recompose = 0;
    EXPECT_EQ(f.commands.Exec(k, f.Call(words), s), 1);
    return f.recompose;
  };
  EXPECT_EQ(run(kKwWeatherMask, {"mask.bmp"}), 1u);
  EXPECT_STREQ(s.weatherMask, "mask.bmp");
  // Column 3 of the picture is 3 × 16 = 48.
  EXPECT_EQ(f.mask.GetRow(0)[3], 48);
  EXPECT_EQ(f.mask.GetRow(0)[16], 0);  // outside the 16 × 8 picture
  EXPECT_EQ(run(kKwWeatherMask, {"off"}), 1u);
  EXPECT_STREQ(s.weatherMask, "");
  EXPECT_EQ(f.mask.GetRow(0)[3], 0);

  EXPECT_EQ(run(kKwRain, {"ON"}), 1u);
  EXPECT_EQ(run(kKwRainPow, {"300"}), 0u);
  // Switched on with an empty picture name, snow falls back to yuki.bmp, as checked below.
  EXPECT_EQ(run(kKwSnow, {"on", ""}), 1u);
  EXPECT_EQ(run(kKwSnowSpeed, {"40"}), 0u);
  EXPECT_EQ(run(kKwLeaf, {"ON", "0.5", "2"}), 1u);
  run(kKwLeafPow, {"80"});
  run(kKwSnowPow, {"50"});
  run(kKwCameraPosition, {"1", "2", "3"});
  run(kKwCameraDirection, {"10", "20", "30"});
  run(kKwWindDirection, {"4", "5", "6"});
  // These are references into the state, so the later commands show through them without another
  // look-up.
  const WeatherRecord& rain = s.weather[0];
  const WeatherRecord& snow = s.weather[1];
  const WeatherRecord& leaves = s.weather[2];
  EXPECT_EQ(rain.on, 1);
  EXPECT_EQ(rain.particles, 300);
  EXPECT_STREQ(snow.picture, "yuki.bmp");
  EXPECT_EQ(snow.interval, 40);
  EXPECT_EQ(snow.particles, 50);
  EXPECT_EQ(leaves.on, 1);
  EXPECT_EQ(leaves.particles, 80);
  EXPECT_STREQ(leaves.picture, "");  // neither kind nor depth is kept
  // One camera or wind command writes all three records, while the interval of 40 belongs to snow
  // alone.
  for (const WeatherRecord& r : s.weather) {
    EXPECT_EQ(r.cameraPosition[2], 3);
    EXPECT_EQ(r.cameraDirection[0], 10);
    EXPECT_EQ(r.wind[1], 5);  // rain's too, though rain has no wind
    EXPECT_EQ(r.interval, &r == &snow ? 40 : 0);
  }
  run(kKwSnow, {"ON", "flake.bmp"});
  EXPECT_STREQ(snow.picture, "flake.bmp");
  // Only ON, in either case, switches weather on: OFF, an empty word and "1" all switch it off.
  // Switching snow off leaves its picture name as it was, without going back to the default.
  run(kKwRain, {"OFF"});
  run(kKwSnow, {""});
  run(kKwLeaf, {"1"});
  for (const WeatherRecord& r : s.weather) EXPECT_EQ(r.on, 0);
  EXPECT_STREQ(snow.picture, "flake.bmp");
}

}  // namespace
