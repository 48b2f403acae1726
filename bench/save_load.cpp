// The save and load screen over fifty filled slots, in the running game on the sample disc:
// opening it (the mode's base and parts pictures, the shown page's five slots read and drawn
// with their thumbnails and texts, the fade started) and a click on another page's number (that
// page's five slots read and drawn, the fade started); beside a memcpy of the five slot files'
// bytes and zlib's inflate of the opened screen's picture, in the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "bench/game_install.h"
#include "engine/mouse.h"
#include "platform/backend/headless/headless_window.h"

namespace {

using benchgame::Now;

constexpr int kRounds = 20;

// A headless display that calls `onFrame` at the start of every frame.
class HookWindows : public plat::ScopedHeadlessWindows {
 public:
  std::function<void(HWND)> onFrame;
  HWND hwnd = nullptr;
  bool WindowCreated(HWND h) override { return hwnd = h, true; }
  void PumpEvents() override {
    if (hwnd && onFrame) onFrame(hwnd);
  }
};

struct Samples {
  std::vector<double> open, flip;
  std::vector<u8> slotFile;
  std::vector<u8> screen;  // the opened screen's picture, 800 × 600 × 4
};

// The game started from the title, one save copied to slots 1 to 50, then rounds of: open the
// screen in load mode, click the next page's number once the fade is over, close it.
Samples Measure() {
  benchgame::Install install;
  HookWindows windows;
  Samples out;
  enum Step { kTitle, kGame, kOpen, kFlip, kClose, kDone } step = kTitle;
  u32 wakeAt = 4500;
  int round = 0;
  windows.onFrame = [&](HWND hwnd) {
    auto* app = static_cast<CGameApp*>(g_pApp);
    if (timeGetTime() < wakeAt) return;
    CSaveLoad& screen = app->GetSaveLoad();
    switch (step) {
      case kTitle:  // the new-game item
        PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 313));
        PostMessageA(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(100, 313));
        PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 313));
        step = kGame, wakeAt += 4000;
        return;
      case kGame: {
        screen.Save(1);
        const auto folder = install.Folder() / "save";
        for (int n = 2; n <= 50; ++n) {
          benchgame::fs::copy_file(folder / "File1.sav",
                                   folder / ("File" + std::to_string(n) + ".sav"),
                                   benchgame::fs::copy_options::overwrite_existing);
        }
        std::ifstream in(folder / "File1.sav", std::ios::binary);
        out.slotFile.assign(std::istreambuf_iterator<char>(in), {});
        app->GetSystemData().LastSaveSlot = 0;
        step = kOpen;
        return;
      }
      case kOpen: {
        const double t = Now();
        screen.Open(app->GetDraw()->GetBackSurface(), CSaveLoad::kModeLoad);
        out.open.push_back(Now() - t);
        if (!screen.IsListed()) out.open.clear();
        step = kFlip, wakeAt = timeGetTime() + 700;
        return;
      }
      case kFlip: {
        if (out.screen.empty()) {
          CDirectDrawSurface* back = app->GetDraw()->GetBackSurface();
          const u8* bits = back->Lock();
          out.screen.assign(bits, bits + back->GetPitch() * 600);
          back->Unlock();
        }
        const i32 x = 10 + 40 * (round % 9 + 1) + 20;  // pages 2 to 10
        g_Mouse.SetPos(static_cast<u32>(x), 575);
        screen.WndProc(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, 575));
        const double t = Now();
        screen.WndProc(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, 575));
        out.flip.push_back(Now() - t);
        if (screen.GetPage() != static_cast<u32>(round % 9 + 2)) out.flip.clear();
        step = kClose, wakeAt = timeGetTime() + 400;
        return;
      }
      case kClose:
        screen.Close();
        step = ++round < kRounds ? kOpen : kDone;
        wakeAt = timeGetTime() + 100;
        return;
      case kDone:
        DestroyWindow(hwnd);
        wakeAt = ~0u;
        return;
    }
  };
  benchgame::RunGameProgram();
  return out;
}

const Samples& Measured() {
  static const Samples samples = Measure();
  return samples;
}

// One measured sample per iteration.
void Replay(benchmark::State& state, const std::vector<double>& samples) {
  if (samples.size() != kRounds || Measured().slotFile.empty()) {
    state.SkipWithError("the screen did not open, flip or find its slots");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) state.SetIterationTime(samples[i++ % samples.size()]);
}

void BM_OpenWithFiftySlots(benchmark::State& state) { Replay(state, Measured().open); }
BENCHMARK(BM_OpenWithFiftySlots)
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

void BM_PageFlip(benchmark::State& state) { Replay(state, Measured().flip); }
BENCHMARK(BM_PageFlip)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_MemcpyFiveSlotFiles(benchmark::State& state) {
  const std::vector<u8>& file = Measured().slotFile;
  std::vector<u8> to(file.size());
  for (auto _ : state) {
    for (int k = 0; k < 5; ++k) std::memcpy(to.data(), file.data(), file.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(state.iterations() * 5 * static_cast<i64>(file.size()));
}
BENCHMARK(BM_MemcpyFiveSlotFiles)->Unit(benchmark::kMillisecond);

void BM_InflateScreenPicture(benchmark::State& state) {
  const std::vector<u8>& screen = Measured().screen;
  uLongf packedSize = compressBound(screen.size());
  std::vector<u8> packed(packedSize), out(screen.size());
  compress(packed.data(), &packedSize, screen.data(), screen.size());
  for (auto _ : state) {
    uLongf size = out.size();
    uncompress(out.data(), &size, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(screen.size()));
}
BENCHMARK(BM_InflateScreenPicture)->Unit(benchmark::kMillisecond);

}  // namespace
