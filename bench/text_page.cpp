// A full message page (576 cells of 22-pixel text) drawn one character at a time, as the message
// window draws it: each mode into an opaque 8888 surface, an opaque 565 surface and an 8888 layer
// with its alpha plane; warm (fonts and glyphs cached) and cold (caches dropped before each page).
// The reference is a memcpy of the page's pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/text/font_draw.h"
#include "engine/scoped_surface_format.h"

namespace {

constexpr i32 kWidth = 800;
constexpr i32 kHeight = 600;
constexpr int kCells = 576;
constexpr int kPerLine = 24;

const char kText[] =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
    "所でニャーニャー泣いていた事だけは記憶している。";

struct Page {
  plat::PixelMemory pixels;
  std::vector<u8> alpha;
  FontTarget target;
  std::vector<std::string> cells;

  Page(u32 format, bool layer) {
    pixels.Allocate(kWidth, kHeight, format, 4);
    target.pixels = pixels.Map();
    if (layer) {
      alpha.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
      target.alpha = alpha.data();
      target.alphaPitch = kWidth;
    }
    const std::string text = kText;
    for (std::size_t i = 0; cells.size() < kCells; i = (i + 2) % text.size()) {
      cells.push_back(text.substr(i, 2));
    }
  }

  void Draw(CFontDraw& fd, int mode) {
    fd.SetSize(22, 22);
    fd.SetMode(mode);
    fd.SetColor(255, 255, 255);
    for (int k = 0; k < kCells; ++k) {
      fd.SetPos(8 + (k % kPerLine) * 23, 8 + (k / kPerLine) * 24);
      if (target.alpha) {
        fd.DrawToLayer(target, cells[k].c_str());
      } else {
        fd.DrawToSurface(target, cells[k].c_str());
      }
    }
  }
};

void TextPage(benchmark::State& state, u32 format, bool layer, bool cold) {
  const int mode = static_cast<int>(state.range(0));
  ScopedSurfaceFormat scoped(format);
  CFontDraw fd;
  fd.Init();
  Page page(format, layer);
  page.Draw(fd, mode);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      plat::SetGlyphSource(nullptr);
      state.ResumeTiming();
    }
    page.Draw(fd, mode);
    benchmark::DoNotOptimize(page.target.pixels.bits);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}

void MemcpyPage(benchmark::State& state) {
  std::vector<u8> a(static_cast<std::size_t>(kWidth) * kHeight * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}

}  // namespace

BENCHMARK_CAPTURE(TextPage, surface8888, plat::kFormat8888, false, false)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextPage, surface565, plat::kFormat565, false, false)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextPage, layer8888, plat::kFormat8888, true, false)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextPage, layer8888_cold, plat::kFormat8888, true, true)
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyPage)->Unit(benchmark::kMillisecond);
