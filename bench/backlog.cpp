// The backlog view's page: five full pages of the record (576 cells of 21-pixel text each, with
// the settings' shadow, anti-aliased) drawn into its five row images with their speaker names, as
// each scroll or hover change draws them; warm (fonts and glyphs cached). The row images are
// 120 pixels high, so about three lines of each page land in them. The references in the same
// run: a memcpy of the five row images' pixels, and the message window's page (text_page) drawn
// with the same renderer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/save/save_data.h"
#include "adv/scene/history.h"
#include "adv/script/icon_table.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "engine/message_chain.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"

namespace {

const char kText[] =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
    "所でニャーニャー泣いていた事だけは記憶している。";
constexpr int kCells = 576;

// A page of kCells characters of the text with a speaker, in window 0.
GameState FullPage() {
  GameState s{};
  s.styles[0].charWidth = s.styles[0].charHeight = 22;
  MessageWindow& w = s.windows[0];
  const std::string text = kText;
  for (int k = 0; k < kCells; ++k) {
    const std::size_t i = (2 * static_cast<std::size_t>(k)) % text.size();
    std::memcpy(w.cells[k].ch, text.data() + i, 2);
  }
  w.cellCount = kCells;
  std::strcpy(w.speakerName, "ルメイ");
  w.speakerIndex = -1;
  return s;
}

struct View {
  View() {
    font.Init();
    CSaveData save;
    save.ResetSettings(system, 0);
    system.AntiAlias = 1;
    system.Shadow = 1;
    text.font = &font;
    text.system = &system;
    text.icons = &icons;
    text.isCurrentRead = [] { return false; };
    back.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    scene.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    HistoryContext c;
    c.tasks = &tasks;
    c.chain = &chain;
    c.back = &back;
    c.text = &text;
    c.system = &system;
    history = std::make_unique<CHistory>(c);
    const GameState page = FullPage();
    for (int i = 0; i < 10; ++i) history->Add(page);
    history->Open(opener);
  }

  struct Opener : IBacklogOpener {
    struct Task : CTask {};
    struct Handler : CMessageHandler {
      LRESULT WndProc(HWND, u32, WPARAM, LPARAM) override { return 0; }
    };
    explicit Opener(CDirectDrawSurface& scene) : scene(scene) {}
    CTask* GetOpenerTask() override { return &task; }
    CMessageHandler* GetOpenerHandler() override { return &handler; }
    int DoRequest() override { return 0; }
    CDirectDrawSurface* GetSceneImage() override { return &scene; }
    void SetWindowsDrawn(u32) override {}
    bool IsStartedFromExtras() override { return false; }
    Task task;
    Handler handler;
    CDirectDrawSurface& scene;
  };

  ScopedSurfaceFormat format{plat::kFormat8888};
  CFontDraw font;
  SystemData system{};
  CIconTable icons;
  MessageDrawContext text;
  CTaskManager tasks;
  CMessageChain chain;
  CDirectDrawSurface back, scene;
  Opener opener{scene};
  std::unique_ptr<CHistory> history;
};

void BM_BacklogBuildPage(benchmark::State& state) {
  View view;
  // Scrolled back so that all five rows hold a page.
  view.history->WndProc(nullptr, WM_KEYUP, VK_PRIOR, 0);
  view.history->BuildPage();
  for (auto _ : state) {
    view.history->BuildPage();
    benchmark::DoNotOptimize(view.back.Lock());
    view.back.Unlock();
  }
  state.SetItemsProcessed(state.iterations() * 5 * kCells);
}

void BM_BacklogRowsMemcpy(benchmark::State& state) {
  std::vector<u8> a(static_cast<std::size_t>(800) * 120 * 4 * 5, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}

}  // namespace

BENCHMARK(BM_BacklogBuildPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BacklogRowsMemcpy)->Unit(benchmark::kMillisecond);
