// The game program headless on the sample disc: start-up to the first presented frame, and one
// idle frame of the frame loop while the first page waits for a click (message pump, both
// sweeps with the in-game screen, the window drawer and the presenter), beside a memcpy of one
// 800 × 600 32-bit picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_install.h"
#include "platform/backend/headless/headless_window.h"

namespace {

using benchgame::Install;
using benchgame::Now;

// A headless display that times frames: each pump of the display starts a frame.
class TimedWindows : public plat::ScopedHeadlessWindows {
 public:
  int frames = 0;
  int closeAt = 0;  // the close box on this frame
  double started = 0, firstPresent = 0, measureFrom = 0, measureTo = 0;
  int measureFromFrame = 0;
  bool presented = false;
  HWND hwnd = nullptr;

  bool WindowCreated(HWND h) override { return hwnd = h, true; }
  void PicturePresented(HWND h, const RECT& r) override {
    plat::HeadlessWindows::PicturePresented(h, r);
    if (!presented) presented = true, firstPresent = Now();
  }
  void PumpEvents() override {
    if (frames == measureFromFrame) measureFrom = Now();
    if (++frames == closeAt) {
      measureTo = Now();
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
};

// Runs the program until frame `frames` closes it; the display's record of the run.
void RunGame(TimedWindows& windows, int frames) {
  windows.closeAt = frames;
  windows.started = Now();
  benchgame::RunGameProgram();
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  Install install;
  for (auto _ : state) {
    TimedWindows windows;
    RunGame(windows, 2);
    state.SetIterationTime(windows.firstPresent - windows.started);
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// 200 frames once the page waits (the first 200 frames reveal it); time per frame. A run of
// the program is long beside the time measured, so the count of runs is fixed.
void BM_IdleFrame(benchmark::State& state) {
  Install install;
  constexpr int kWarm = 200, kMeasured = 200;
  for (auto _ : state) {
    TimedWindows windows;
    windows.measureFromFrame = kWarm;
    RunGame(windows, kWarm + kMeasured);
    state.SetIterationTime((windows.measureTo - windows.measureFrom) / kMeasured);
  }
}
BENCHMARK(BM_IdleFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPicture(benchmark::State& state) {
  std::vector<u8> from(800 * 600 * 4, 1), to(800 * 600 * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(from.size()));
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
