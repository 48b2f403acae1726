// Rain, snow and falling leaves on the in-game screen over the sample disc, with the real effects:
// the sample weather script played with a click at each key wait, its frames written as PNG
// (build/weather_frames/), and a save taken in the rain that loads with the rain falling.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/save/save_slots.h"
#include "engine/math_tables.h"
#include "platform/png_file.h"
#include "tests/adv/save_fixture.h"
#include "tests/effects/effects_scene.h"
#include "tests/effects/weather_probe.h"

namespace {

// The in-game screen with the real effects, and the weather it has running.
struct WeatherScene : effectstest::EffectsScene {
  bool ToKeyWait() {
    for (int i = 0; i < 200; ++i) {
      if (screen->GetScriptWait() && !screen->IsWaiting()) return true;
      Frame();
    }
    return false;
  }
  // The weather effects listed in the application's list, by task name, with their particles.
  struct Listed {
    std::string name;
    int particles;
    i32 count;
    i32 surplus;
  };
  std::vector<Listed> Weather() {
    std::vector<Listed> out;
    for (CTask* t = CTaskProbe::Head(tasks); t; t = CTaskProbe::Next(*t)) {
      if (t->GetPriority() != TASK_PRIORITY_EFFECT) continue;
      CWeatherEffect& effect = *static_cast<CWeatherEffect*>(t);
      const int n = static_cast<int>(WeatherProbe::Particles(effect).size());
      out.push_back({t->GetName(), n, WeatherProbe::Count(effect), WeatherProbe::Surplus(effect)});
    }
    return out;
  }
  // Pixels where the back surface shows something over the screen image: the particles.
  int Drawn() {
    CDirectDrawSurface& shown = *screen->GetScreenImage();
    const u8* a = back.Lock();
    const u8* b = shown.Lock();
    int n = 0;
    for (i32 y = 0; y < 600; ++y) {
      n += std::memcmp(a + y * back.GetPitch(), b + y * shown.GetPitch(), 800 * 4) != 0;
    }
    shown.Unlock();
    back.Unlock();
    return n;
  }
  void SavePng(const std::filesystem::path& file) {
    const plat::PixelMap map{back.Lock(), 800, 600, back.GetPitch(), back.GetPixelFormat()};
    EXPECT_TRUE(plat::SavePng(file.string(), map));
    back.Unlock();
  }
};

TEST(WeatherScene, EverySampleWeatherFallsOverTheScene) {
  WeatherScene f;
  const std::filesystem::path out = std::filesystem::path(ZEL_BINARY_DIR) / "weather_frames";
  std::filesystem::create_directories(out);
  f.screen->StartScript("weather.txt");
  f.screen->Open();
  struct Page {
    const char* name;
    const char* effect;
    i32 count;
  } pages[] = {
      {"rain", "CRainEffect", 120},        {"rain_400", "CRainEffect", 400},
      {"rain_inside", "CRainEffect", 400}, {"rain_20", "CRainEffect", 20},
      {"snow_masked", "CSnowEffect", 120}, {"snow_stirred", "CSnowEffect", 300},
      {"sakura", "CLeafEffect", 120},      {"midoriha", "CLeafEffect", 60},
      {"chaha", "CLeafEffect", 120},
  };
  ASSERT_TRUE(f.ToKeyWait());
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    for (int frame = 0; frame < 90; ++frame) {
      f.Frame();
      if (frame == 89) f.SavePng(out / (std::string(page.name) + ".png"));
    }
    const auto listed = f.Weather();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, page.effect);
    EXPECT_EQ(listed[0].count, page.count);
    // A surplus leaves only as its particles are found invisible.
    EXPECT_EQ(listed[0].particles, listed[0].count + listed[0].surplus);
    EXPECT_GT(f.Drawn(), 10);
    f.Probe().Click();
    f.Frame();
    ASSERT_TRUE(f.ToKeyWait() || &page == &pages[std::size(pages) - 1]);
  }
  EXPECT_TRUE(f.Weather().empty());
}

// A game saved in heavy rain comes back with the same weather records and the rain falling
// again, with the 120 drops of every start.
TEST(WeatherScene, SaveInTheRainLoadsWithTheRainFalling) {
  const std::string base = advtest::FreshFolder().string();
  WeatherScene played;
  played.data->SetBasePath(base);
  CSaveSlots playedSlots(played.data->GetSaveData());
  played.screen->StartScript("weather.txt");
  played.screen->Open();
  ASSERT_TRUE(played.ToKeyWait());
  played.Probe().Click();
  played.Frame();
  ASSERT_TRUE(played.ToKeyWait());  // RainPow 400
  played.Exec("<CameraDirection 0,10,0>");
  ASSERT_EQ(playedSlots.Save(1, {2026, 12, 16, 12, 0, 0}), 1);
  WeatherRecord saved[3];
  std::memcpy(saved, played.State().weather, sizeof(saved));
  EXPECT_EQ(saved[0].on, 1);
  EXPECT_EQ(saved[0].particles, 400);

  WeatherScene loaded;
  loaded.data->SetBasePath(base);
  CSaveSlots loadedSlots(loaded.data->GetSaveData());
  ASSERT_EQ(loadedSlots.Load(1), 1);
  loaded.screen->Open();
  EXPECT_EQ(std::memcmp(loaded.State().weather, saved, sizeof(saved)), 0);
  const auto listed = loaded.Weather();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "CRainEffect");
  EXPECT_EQ(listed[0].particles, 120);
  EXPECT_EQ(listed[0].count, 120);
  for (int i = 0; i < 10; ++i) loaded.Frame();
  EXPECT_GT(loaded.Drawn(), 10);
  ASSERT_TRUE(loaded.ToKeyWait());
  loaded.Probe().Click();
  loaded.Frame();
  ASSERT_TRUE(loaded.ToKeyWait());
  EXPECT_EQ(loaded.State().weather[0].cameraPosition[2], 0);  // the script plays on from there
}

}  // namespace
