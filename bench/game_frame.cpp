// The game program headless on the sample disc: start-up to the first presented frame, and one
// idle frame of the frame loop while the first page waits for a click (message pump, both
// sweeps with the in-game screen, the window drawer and the presenter), beside a memcpy of one
// 800 × 600 32-bit picture.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "adv/script/archive_key.h"
#include "application/game_app.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/clock.h"
#include "platform/lock.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "resources/game_resources.h"
#include "tools/lib/arc_writer.h"

namespace {

namespace fs = std::filesystem;
// <chrono> does not compile with the Shift-JIS execution character set: the host's monotonic
// clock in seconds.
double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// An install folder of the sample disc's archives (the sound archives it may not have yet get a
// tiny entry) and its install key, in folders of their own.
struct Install {
  fs::path root = fs::temp_directory_path() / ("zel_bench_game_" + std::to_string(getpid()));
  plat::ScopedRegistryFolder registry{(root / "registry").string()};
  plat::ScopedLockFolder locks{(root / "locks").string()};

  Install() {
    fs::create_directories(root / "install");
    const std::string folder = (root / "install").string() + "/";
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    auto set = [&](const char* name, const std::string& text) {
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const u8*>(text.c_str()),
                     static_cast<u32>(text.size() + 1));
    };
    const struct {
      const char* archive;
      const char* value;
    } archives[] = {{"Script", "SCRIPT_ARC"}, {"Pict", "PICT_ARC"}, {"Pict2", nullptr},
                    {"Bgm", "BGM_ARC"},       {"Se", "SE_ARC"},     {"Voice", "VOICE_ARC"}};
    for (const auto& a : archives) {
      const std::string name = std::string(a.archive) + ".arc";
      const fs::path disc = fs::path(ZEL_DISC_DIR) / name;
      if (fs::exists(disc)) {
        fs::copy_file(disc, root / "install" / name, fs::copy_options::overwrite_existing);
      } else {
        tools::WriteArc((root / "install" / name).string(), {{"silence.wav", {0}}}, kGameArchiveKey,
                        false);
      }
      if (a.value) set(a.value, folder + name);
    }
    set("INSTALL_PATH", folder);
    set("MEDIA_TYPE", "HDD");
    const u32 type = 0;
    RegSetValueExA(key, "INSTALL_TYPE", 0, REG_DWORD, reinterpret_cast<const u8*>(&type), 4);
    RegCloseKey(key);
  }
  ~Install() { fs::remove_all(root); }
};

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
  plat::VirtualClock clock(1000);
  plat::ScopedClock scopedClock(&clock);
  plat::ScopedMessageQueue queue;
  plat::ScopedHeadlessDialogs dialogs;
  plat::Module module = GameModule();
  g_dwMenuHidden = 0;
  windows.closeAt = frames;
  windows.started = Now();
  WinMain(&module, nullptr, "", SW_SHOW);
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
