// The script's weather commands on the real effects, and the restart of the weather from the
// records a loaded game brings.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "adv/script/game_data.h"
#include "effects/script_effects.h"
#include "weather_fixture.h"

namespace {

using weathertest::WeatherFixture;

struct Commands : WeatherFixture {
  Commands() {
    state = std::make_unique<GameState>();
    std::memset(state.get(), 0, sizeof(GameState));
  }
  void Run(ExecKeyword keyword, std::initializer_list<const char*> words) {
    std::memset(args, 0, sizeof(args));
    int i = 0;
    for (const char* w : words) std::strcpy(args[i++], w);
    u32 recompose = 0;
    const EffectCall call{args,  data,  1,     &waiter,   &back,    &back,
                          &back, &back, &mask, arc.Get(), recompose};
    EXPECT_EQ(commands.Exec(keyword, call, *state), 1);
  }
  // Each effect's count while it runs, else 0.
  std::array<i32, 3> Counts() const {
    return {WeatherProbe::Running(rain) * WeatherProbe::Count(rain),
            WeatherProbe::Running(snow) * WeatherProbe::Count(snow),
            WeatherProbe::Running(leaf) * WeatherProbe::Count(leaf)};
  }

  CScriptEffects objects{env, &back};
  ISceneEffects& commands = objects.Seam();
  CRainEffect& rain = WeatherProbe::Rain(objects);
  CSnowEffect& snow = WeatherProbe::Snow(objects);
  CLeafEffect& leaf = WeatherProbe::Leaf(objects);
  CGameData data;
  ExecArgs args = {};
  CWaitLink waiter;
  std::unique_ptr<GameState> state;
};

void ExpectVector(const CVector3& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

// Each command in turn, and the counts of the three effects after it (0: not running).
TEST(WeatherCommands, CommandsDriveTheEffects) {
  struct Step {
    ExecKeyword keyword;
    std::initializer_list<const char*> words;
    std::array<i32, 3> counts;
  } steps[] = {
      {kKwRainPow, {"50"}, {0, 0, 0}},  // nothing runs yet
      {kKwRain, {"ON"}, {120, 0, 0}},
      {kKwRainPow, {"300"}, {300, 0, 0}},
      {kKwSnow, {"on", ""}, {300, 120, 0}},
      {kKwSnowPow, {"5000"}, {300, 2000, 0}},
      {kKwSnowSpeed, {"40"}, {300, 2000, 0}},
      {kKwLeaf, {"ON", "5", "1"}, {300, 2000, 120}},
      {kKwLeafPow, {"0"}, {300, 2000, 0}},
      {kKwLeaf, {"ON", "0", "7"}, {300, 2000, 0}},  // no such kind
      {kKwRainPow, {"-3"}, {0, 2000, 0}},
      {kKwSnow, {"OFF"}, {0, 0, 0}},
      {kKwRain, {"ON"}, {120, 0, 0}},
      {kKwRain, {"off"}, {0, 0, 0}},
  };
  Commands f;
  int i = 0;
  for (const Step& s : steps) {
    f.Run(s.keyword, s.words);
    EXPECT_EQ(f.Counts(), s.counts) << "step " << i++;
  }
  EXPECT_EQ(WeatherProbe::Interval(f.snow), 40u);
}

// Leaves of a kind without sprites start nothing and leave the record off, so a load does not
// start leaves the player never saw; a kind that has sprites turns it on.
TEST(WeatherCommands, ARefusedLeafStartLeavesItsRecordOff) {
  const struct {
    const char* kind;
    i32 on;
  } cases[] = {{"7", 0}, {"-1", 0}, {"3", 0}, {"2", 1}, {"0", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Commands f;
    f.Run(kKwLeaf, {"ON", "0", c.kind});
    EXPECT_EQ(f.state->weather[2].on, c.on);  // the leaves' record
    f.commands.RestartWeather(*f.state, &f.back, &f.mask);
    EXPECT_EQ(WeatherProbe::Running(f.leaf), c.on);
  }
}

TEST(WeatherCommands, CameraAndWind) {
  Commands f;
  f.Run(kKwLeaf, {"ON", "5", "2"});
  f.Run(kKwCameraPosition, {"1", "2", "-3"});
  f.Run(kKwCameraDirection, {"90", "-180", "0"});
  f.Run(kKwWindDirection, {"4", "5", "6"});
  CWeatherEffect* all[] = {&f.rain, &f.snow, &f.leaf};
  for (CWeatherEffect* e : all) {
    SCOPED_TRACE(e->GetName());
    ExpectVector(WeatherProbe::CameraPosition(*e), 1.0f, 2.0f, -3.0f);
    ExpectVector(WeatherProbe::CameraDirection(*e), static_cast<float>(90 * 0.017453292519943295),
                 static_cast<float>(-180 * 0.017453292519943295), 0.0f);
  }
  ExpectVector(WeatherProbe::Wind(f.snow), 4.0f, 5.0f, 6.0f);
  ExpectVector(WeatherProbe::Wind(f.leaf), 4.0f, 5.0f, 6.0f);
  EXPECT_EQ(WeatherProbe::Kind(f.leaf), 2);
  // Snow ON after the wind starts with still air, as every start does.
  f.Run(kKwSnow, {"ON", "yuki.bmp"});
  ExpectVector(WeatherProbe::Wind(f.snow), 0.0f, 0.0f, 0.0f);
}

// A loaded game's records: every effect is stopped, and those that are on start again with 120
// particles, the record's interval, camera and (snow and leaves) wind; the leaves as kind 0.
TEST(WeatherCommands, RestartFromTheRecords) {
  for (int on = 0; on < 8; ++on) {
    SCOPED_TRACE(on);
    Commands f;
    f.Run(kKwRain, {"ON"});
    f.Run(kKwLeaf, {"ON", "0", "2"});
    GameState s;
    std::memset(&s, 0, sizeof(s));
    for (int k = 0; k < 3; ++k) {
      WeatherRecord& r = s.weather[k];
      r.on = (on >> k) & 1;
      r.interval = 10 + k;
      r.particles = 300;
      r.cameraPosition[1] = k + 1;
      r.cameraDirection[2] = 45;
      r.wind[0] = k;
    }
    std::strcpy(s.weather[1].picture, "yuki.bmp");
    f.commands.RestartWeather(s, &f.back, &f.mask);
    for (int k = 0; k < 3; ++k) {
      CWeatherEffect* e[] = {&f.rain, &f.snow, &f.leaf};
      EXPECT_EQ(WeatherProbe::Running(*e[k]), (on >> k) & 1) << k;
      if (!WeatherProbe::Running(*e[k])) continue;
      EXPECT_EQ(WeatherProbe::Count(*e[k]), 120);
      EXPECT_EQ(WeatherProbe::Interval(*e[k]), 10u + k);
      ExpectVector(WeatherProbe::CameraPosition(*e[k]), 0.0f, k + 1.0f, 0.0f);
      EXPECT_EQ(WeatherProbe::CameraDirection(*e[k]).z,
                static_cast<float>(45 * 0.017453292519943295));
    }
    if (WeatherProbe::Running(f.snow)) ExpectVector(WeatherProbe::Wind(f.snow), 1.0f, 0.0f, 0.0f);
    if (WeatherProbe::Running(f.leaf)) {
      ExpectVector(WeatherProbe::Wind(f.leaf), 2.0f, 0.0f, 0.0f);
      EXPECT_EQ(WeatherProbe::Kind(f.leaf), 0);
    }
  }
}

}  // namespace
