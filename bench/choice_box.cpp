// The choice box's hover: the hit test of the mouse and the box drawn again (panel, highlight
// and three choice texts) into an 800 x 600 screen image, in 8888 and 565, with the sample
// disc's SELECT_BASE.BMP. The reference is a memcpy of the bytes the box covers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "adv/save/system_data.h"
#include "adv/scene/select.h"
#include "adv/script/archive_key.h"
#include "adv/script/icon_table.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "engine/arc_file.h"
#include "engine/scoped_surface_format.h"

namespace {

// The panel (800 x 205) and one highlight (540 x 33).
constexpr std::size_t kBoxPixels = 800 * 205 + 540 * 33;

void ChoiceHover(benchmark::State& state, u32 format) {
  ScopedSurfaceFormat scoped(format);
  CArcFile pict;
  pict.SetKey(kGameArchiveKey);
  const std::string path = (std::filesystem::path(ZEL_DISC_DIR) / "Pict.arc").string();
  if (!pict.Open(path.c_str())) {
    state.SkipWithError("no sample disc");
    return;
  }
  CFontDraw font;
  font.Init();
  SystemData system{};
  CIconTable icons;
  MessageDrawContext text;
  text.font = &font;
  text.system = &system;
  text.icons = &icons;
  GameState gs{};
  CSelect box;
  box.Init(&pict);
  box.AddChoice(0, 2, "紅茶にする");
  box.AddChoice(1, 2, "珈琲にする");
  box.AddChoice(2, 2, "どちらもいらない");
  CDirectDrawSurface screen;
  screen.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  // The mouse moves down over the three strips and off them.
  const i32 ys[] = {250, 280, 310, 350};
  std::size_t k = 0;
  for (auto _ : state) {
    RECT r;
    const i32 selected = box.HitTest(gs, 400, ys[k++ % 4], &r);
    box.Draw(&screen, selected, 0, &text);
    benchmark::DoNotOptimize(screen.Lock());
    screen.Unlock();
  }
}

void MemcpyBox(benchmark::State& state) {
  std::vector<u8> a(kBoxPixels * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

}  // namespace

BENCHMARK_CAPTURE(ChoiceHover, 8888, plat::kFormat8888)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ChoiceHover, 565, plat::kFormat565)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyBox)->Unit(benchmark::kMicrosecond);
