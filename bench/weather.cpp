// One frame of each weather effect with 1,000 particles at 800 × 600 in 8888, with the default
// camera and with the camera inside the cloud the particles fall from, beside memcpy of the back
// surface's bytes. Every timed frame moves the particles and draws them (the heavier of the two
// kinds of frame); the effect has run for 20 virtual seconds first, so the particles are spread
// through the box.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "effects/leaf_effect.h"
#include "effects/rain_effect.h"
#include "effects/snow_effect.h"
#include "engine/arc_file.h"
#include "engine/math_tables.h"
#include "engine/pixel/plane8.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/grey_picture.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr i32 kParticles = 1000;
constexpr u32 kFrameMs = 64;  // at least every effect's interval: each frame moves the particles

// Pict.arc with a 32 × 32 flake and the nine leaf sheets, written once.
CArcFile* Archive() {
  static CArcFile arc;
  static const bool opened = [] {
    std::vector<tools::ArcInput> files = {
        {"yuki.bmp", tools::WriteBmp24(tools::GreyPicture(32, 32, [](int x, int y) {
           return (x - 16) * (x - 16) + (y - 16) * (y - 16) < 256 ? 200 : 0;
         }))}};
    for (const LeafSprite& s : CLeafEffect::kSprites) {
      files.push_back({s.picture, tools::WriteBmp24(tools::GreyPicture(
                                      s.cellWidth * s.frames, s.cellHeight,
                                      [](int x, int y) { return 40 + (x + y) % 200; }))});
    }
    const std::string path = (std::filesystem::temp_directory_path() / "zel_bench_weather.arc");
    tools::WriteArc(path, files, "", true);
    return arc.Open(path.c_str()) == 1;
  }();
  return opened ? &arc : nullptr;
}

struct Stage {
  Stage() : screen(plat::kFormat8888) {
    if (!g_MathTables.SineF()) g_MathTables.Build(4, 4);
    plat::Srand(1);
    back.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    std::mt19937 rng(3);
    u8* bits = back.Lock();
    for (int i = 0; i < back.GetPitch() * kH; ++i) bits[i] = static_cast<u8>(rng());
    back.Unlock();
    mask.Create(kW, kH);
    for (int y = 0; y < kH; ++y) std::memset(mask.GetRow(y), y < kH / 2 ? 0 : 255, kW);
  }
  void Frame() {
    clock.Advance(kFrameMs);
    tasks.BeginFrame();
    tasks.Run(0);
    tasks.Run(1);
    tasks.EndFrame();
  }
  i64 Bytes() const { return i64{kW} * kH * 4; }

  ScopedSurfaceFormat screen;
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  CTaskManager tasks;
  TransitionBusyFlag busy;
  CDirectDrawSurface back;
  CPlane8 mask;
  WeatherEnv env{&tasks, Archive(), &busy, &back};
};

enum Kind { kRain, kSnow, kLeaves };

// The camera inside the cloud: among the particles where they start, 5 to 15 units up.
void Frame(benchmark::State& state, Kind kind, bool inside) {
  Stage s;
  CRainEffect rain(s.env);
  CSnowEffect snow(s.env);
  CLeafEffect leaf(s.env);
  CWeatherEffect* effect = nullptr;
  if (kind == kRain) rain.Start(kParticles, &s.back, &s.mask, 0.0f), effect = &rain;
  if (kind == kSnow) snow.Start(kParticles, &s.back, "yuki.bmp", &s.mask, 0.0f), effect = &snow;
  if (kind == kLeaves) leaf.Start(kParticles, &s.back, 0, &s.mask, 0.0f), effect = &leaf;
  if (inside) effect->SetCameraPosition(0.0f, 10.0f, 0.0f);
  for (u32 t = 0; t < 20000; t += kFrameMs) s.Frame();
  for (auto _ : state) s.Frame();
  state.SetBytesProcessed(state.iterations() * s.Bytes());
}

void Memcpy(benchmark::State& state) {
  Stage s;
  std::vector<u8> to(static_cast<std::size_t>(s.Bytes()));
  const u8* from = s.back.Lock();
  for (auto _ : state) {
    std::memcpy(to.data(), from, to.size());
    benchmark::ClobberMemory();
  }
  s.back.Unlock();
  state.SetBytesProcessed(state.iterations() * s.Bytes());
}

BENCHMARK(Memcpy)->Name("memcpy_back_surface");
BENCHMARK_CAPTURE(Frame, rain, kRain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, rain_inside_cloud, kRain, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, snow, kSnow, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, snow_inside_cloud, kSnow, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, leaves, kLeaves, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, leaves_inside_cloud, kLeaves, true)->Unit(benchmark::kMicrosecond);

}  // namespace
