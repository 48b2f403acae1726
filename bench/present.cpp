// The presenter on the headless display: a whole 800 × 600 frame and a small dirty rectangle
// in 8888 and 565 (against memcpy of the same bytes), and the frame loop's own cost with 100
// idle tasks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/zel_app.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/clock.h"
#include "platform/messages.h"

namespace {

class BenchApp : public CZELApp {
 public:
  std::function<void(BenchApp&)> body;
  u32 Run() override {
    body(*this);
    return 0;
  }
};

// Brings the engine up headless in `format` and runs `body` as the program.
void WithApp(u32 format, std::function<void(BenchApp&)> body) {
  plat::VirtualClock clock;
  plat::ScopedClock scopedClock(&clock);
  plat::ScopedMessageQueue queue;
  plat::ScopedHeadlessDialogs dialogs;
  plat::ScopedHeadlessWindows windows;
  plat::ScopedScreenPixelFormat screen(format);
  plat::Module module;
  module.strings[1] = "bench";
  module.strings[2] = "ZelBench";
  CZELApp::InitApp(&module, nullptr, "", SW_SHOW, 103, 1, 2);
  BenchApp app;
  app.body = std::move(body);
  app.Init(800, 600, 0x800, 0);
}

void Present(benchmark::State& state, u32 format, i32 w, i32 h) {
  WithApp(format, [&](BenchApp& app) {
    CDraw* draw = app.GetDraw();
    CDirectDrawSurface* back = draw->GetBackSurface();
    for (auto _ : state) {
      back->AddDirty(100, 100, 100 + w, 100 + h);
      draw->Present();
    }
    state.SetBytesProcessed(state.iterations() * w * h * plat::BytesPerPixel(format));
  });
}

void BM_PresentDirty8888(benchmark::State& s) { Present(s, plat::kFormat8888, 64, 32); }
void BM_PresentDirty565(benchmark::State& s) { Present(s, plat::kFormat565, 64, 32); }

void PresentWhole(benchmark::State& state, u32 format) {
  WithApp(format, [&](BenchApp& app) {
    CDraw* draw = app.GetDraw();
    for (auto _ : state) {
      draw->GetBackSurface()->AddDirty(0, 0, 800, 600);
      draw->Present();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * plat::BytesPerPixel(format));
  });
}
void BM_PresentScreen8888(benchmark::State& s) { PresentWhole(s, plat::kFormat8888); }
void BM_PresentScreen565(benchmark::State& s) { PresentWhole(s, plat::kFormat565); }

// The reference: the same bytes copied row by row with memcpy.
void Memcpy(benchmark::State& state, int bytesPerPixel) {
  const std::size_t row = 800 * static_cast<std::size_t>(bytesPerPixel);
  std::vector<u8> src(row * 600, 7), dst(row * 600);
  for (auto _ : state) {
    for (int y = 0; y < 600; ++y) std::memcpy(dst.data() + y * row, src.data() + y * row, row);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(row) * 600);
}
void BM_MemcpyScreen8888(benchmark::State& s) { Memcpy(s, 4); }
void BM_MemcpyScreen565(benchmark::State& s) { Memcpy(s, 2); }

class Idle : public CTask {
 public:
  Idle() {
    SetHandler(0, static_cast<CTask::Handler>(&Idle::EventProc));
    SetHandler(1, static_cast<CTask::Handler>(&Idle::EventProc));
  }
  void EventProc() { benchmark::ClobberMemory(); }
};

// One frame of the game's loop (message, both sweeps, end of frame) with 100 idle tasks and the
// presenter, which has nothing to show and no rate to keep.
void BM_FrameLoop100IdleTasks(benchmark::State& state) {
  WithApp(plat::kFormat8888, [&](BenchApp& app) {
    std::vector<std::unique_ptr<Idle>> tasks(100);
    CTaskManager* manager = app.GetTaskManager();
    for (auto& t : tasks) {
      t = std::make_unique<Idle>();
      manager->AddTask(t.get(), TASK_PRIORITY_NORMAL);
    }
    app.GetDraw()->SetFrameRate(0);
    manager->AddTask(app.GetDraw(), TASK_PRIORITY_FLIP);
    for (auto _ : state) {
      CZELApp::PumpMessage();
      manager->BeginFrame();
      manager->Run(0);
      manager->Run(1);
      manager->EndFrame();
    }
    manager->RemoveAll();
  });
}

BENCHMARK(BM_PresentScreen8888);
BENCHMARK(BM_MemcpyScreen8888);
BENCHMARK(BM_PresentScreen565);
BENCHMARK(BM_MemcpyScreen565);
BENCHMARK(BM_PresentDirty8888);
BENCHMARK(BM_PresentDirty565);
BENCHMARK(BM_FrameLoop100IdleTasks);

}  // namespace
