#pragma once
// The weather effects headless at the screen's 800 × 600: the application's task list, the
// virtual clock, the running flag, the back surface, a weather mask, the sine tables the camera
// turns by, a picture archive with a flake and the nine leaf sheets, and the program's generator
// seeded for each case.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/leaf_effect.h"
#include "effects/rain_effect.h"
#include "effects/snow_effect.h"
#include "engine/math_tables.h"
#include "engine/pixel/plane8.h"
#include "platform/random.h"
#include "tests/shared/task_frame.h"
#include "transition_fixture.h"
#include "weather_probe.h"

namespace weathertest {

inline constexpr u32 kSeed = 12345;

// A sheet of `frames` opaque white cells of the sprite's size (no transparent colour in it).
inline tools::Picture Sheet(const LeafSprite& s) {
  return tools::GreyPicture(s.cellWidth * s.frames, s.cellHeight, [](int, int) { return 255; });
}

inline std::vector<tools::ArcInput> Pictures() {
  std::vector<tools::ArcInput> files = {
      {"yuki.bmp", tools::WriteBmp24(tools::GreyPicture(4, 4, [](int, int) { return 100; }))}};
  for (const LeafSprite& s : CLeafEffect::kSprites) {
    files.push_back({s.picture, tools::WriteBmp24(Sheet(s))});
  }
  return files;
}

struct WeatherFixture {
  WeatherFixture() : screen(plat::kFormat8888) {
    if (!g_MathTables.SineF()) g_MathTables.Build(4, 4);
    back.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    mask.Create(800, 600);
    env = TransitionEnv{&tasks, &chain, arc.Get(), 800, 600, &busy};
    weatherEnv = WeatherEnv{&tasks, arc.Get(), &busy, &back};
    Reset();
  }
  // Each case afresh: the back surface grey 77, the mask 0, the view the identity, the
  // generator seeded.
  void Reset() {
    back.FillRect(0, 0, 800, 600, 77, 77, 77);
    back.ClearDirty();
    mask.Fill(0);
    view.Identity();
    plat::Srand(kSeed);
  }
  void Frame() { RunTaskFrame(tasks); }
  void FrameAt(u32 ms) {
    clock.Set(ms);
    Frame();
  }
  // What a particle of an effect started with the default camera is built with.
  ParticleContext Context(float depthLimit = 0.0f) {
    return {&back, &view, &mask, depthLimit, &world};
  }
  // The default camera's view: (0, 0, −2), looking along z.
  void DefaultView() {
    view.Identity();
    view.Translate(0.0f, 0.0f, 2.0f);
  }
  static int Count(CWeatherEffect& e) {
    return static_cast<int>(WeatherProbe::Particles(e).size());
  }
  u8 BackBlue(i32 x, i32 y) {
    const u8 v = back.Lock()[y * back.GetPitch() + 4 * x];
    back.Unlock();
    return v;
  }
  // Pixels of the back surface whose blue byte is not the fixture's grey 77, and the columns
  // of the first and last of them.
  struct Lit {
    int pixels = 0;
    i32 left = 800, right = -1;
  };
  Lit LitPixels() {
    Lit lit;
    const u8* bits = back.Lock();
    for (i32 y = 0; y < 600; ++y) {
      for (i32 x = 0; x < 800; ++x) {
        if (bits[y * back.GetPitch() + 4 * x] == 77) continue;
        ++lit.pixels;
        lit.left = std::min(lit.left, x);
        lit.right = std::max(lit.right, x);
      }
    }
    back.Unlock();
    return lit;
  }

  transtest::PictureArchive arc{Pictures()};
  ScopedSurfaceFormat screen;
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  plat::ScopedHeadlessDialogs dialogs;
  CTaskManager tasks;
  CMessageChain chain;
  TransitionBusyFlag busy;
  TransitionEnv env;
  CDirectDrawSurface back;
  CPlane8 mask;
  WeatherEnv weatherEnv;
  CMatrix4 view;
  CVector3 world{10.0f, 10.0f, 10.0f};
};

}  // namespace weathertest
