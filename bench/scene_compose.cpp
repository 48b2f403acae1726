// The in-game screen's scene composition at 800 × 600: a background and five characters with
// alpha planes at 100 %, and the same with two characters scaled, in 8888 and 565, against
// memcpy of the same bytes (one frame's worth of the target).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/scene/game_main.h"
#include "adv/script/archive_key.h"
#include "engine/arc_file.h"
#include "engine/scoped_surface_format.h"
#include "platform/surface.h"
#include "tests/scenario/seam_fakes.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"

namespace {

// Builds a picture from arithmetic alone, so every run gets the same bytes. Without `alpha` the
// alpha plane stays empty.
tools::Picture Picture(int w, int h, bool alpha) {
  tools::Picture p;
  p.width = w;
  p.height = h;
  p.bgr.resize(static_cast<std::size_t>(w) * h * 3);
  // A pattern that repeats every 251 bytes, so the picture is not one flat colour: byte 36 is 252
  // % 251 = 1.
  for (std::size_t i = 0; i < p.bgr.size(); ++i) p.bgr[i] = static_cast<u8>(i * 7 % 251);
  if (alpha) {
    p.alpha.resize(static_cast<std::size_t>(w) * h);
    // Opaque body, transparent margins and a soft edge, as a character picture has.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Distance to the nearest border, 0 on the border itself.
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        p.alpha[static_cast<std::size_t>(y) * w + x] =
            static_cast<u8>(edge < 20   ? 0
                            : edge < 28 ? (edge - 20) * 32
                                        : 255);
      }
    }
  }
  return p;
}

struct Scene {
  explicit Scene(u32 format, bool scaled) : screen(format) {
    // The format in the name gives the 8888 and 565 scenes separate files.
    path = (std::filesystem::temp_directory_path() /
            ("zel_bench_pict_" + std::to_string(format) + ".arc"))
               .string();
    tools::WriteArc(path,
                    {{"bg.bmp", tools::WriteBmp24(Picture(800, 600, false))},
                     {"chr.bmp", tools::WriteBmp24(Picture(240, 480, true))}},
                    kGameArchiveKey, true);
    pict.SetKey(kGameArchiveKey);
    pict.Open(path.c_str());
    GameMainContext c;
    c.data = &data;
    c.pict = &pict;
    c.pict2 = &pict;
    game = std::make_unique<CGameMain>(c, seams.Seams());
    target.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    // Refers into the game data's own state, so what is filled in here is what BM_ComposeScene
    // later reads. The layers are filled after InitState has set that state up.
    LayerSet& set = data.GetSaveData().GetState()->preparedSet;
    data.InitState(*data.GetSaveData().GetState());
    game->SetImageSlotFromFile(set.layers[0], "bg.bmp", &pict);
    for (int i = 1; i <= 5; ++i) {
      game->SetImageSlotFromFile(set.layers[i], "chr.bmp", &pict);
      // The x positions are 20, 150, 280, 410 and 540. With pictures 240 wide and a step of 130,
      // neighbours overlap by 110 pixels at full size, so blending also falls on characters
      // already drawn.
      CGameMain::SetRecordPos(set.layers[i], 20 + 130 * (i - 1), 100);
    }
    if (scaled) {
      // One character shrinks and one grows, so both directions of scaling are in the measured
      // frame.
      set.layers[2].rate = 50;
      set.layers[4].rate = 150;
    }
    // Sorted once, after all the layers are filled; the timed loop only composes.
    CGameMain::SortChrPriority(set);
  }
  ~Scene() {
    // The game goes first, as it was given pointers to the data and the archive below.
    game.reset();
    std::filesystem::remove(path);
  }

  // Declared first so that the screen format holds while the target and the layers are created,
  // and until they are gone.
  ScopedSurfaceFormat screen;
  std::string path;
  CArcFile pict;
  CGameData data;
  scenario::FakeSeams seams;
  std::unique_ptr<CGameMain> game;
  CDirectDrawSurface target;
};

void BM_ComposeScene(benchmark::State& st, u32 format, bool scaled) {
  Scene scene(format, scaled);
  const LayerSet& set = scene.data.GetSaveData().GetState()->preparedSet;
  for (auto _ : st) {
    scene.game->ComposeScene(scene.target, set);
    benchmark::ClobberMemory();
  }
  // Counts one target frame, 800 * 600 * 4 = 1,920,000 bytes in 8888. The overlapping characters
  // add work but no bytes, which keeps the rate comparable with BM_Memcpy.
  st.SetBytesProcessed(st.iterations() * 800 * 600 * plat::BytesPerPixel(format));
}

void BM_Memcpy(benchmark::State& st, u32 format) {
  const std::size_t bytes = 800u * 600u * plat::BytesPerPixel(format);
  std::vector<u8> a(bytes, 1), b(bytes);
  for (auto _ : st) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * bytes);
}

// Each format runs its two compositions and then the memcpy of the same frame size, so the three
// results stand together.
BENCHMARK_CAPTURE(BM_ComposeScene, bg_5chr_8888, plat::kFormat8888, false);
BENCHMARK_CAPTURE(BM_ComposeScene, bg_5chr_scaled_8888, plat::kFormat8888, true);
BENCHMARK_CAPTURE(BM_Memcpy, frame_8888, plat::kFormat8888);
BENCHMARK_CAPTURE(BM_ComposeScene, bg_5chr_565, plat::kFormat565, false);
BENCHMARK_CAPTURE(BM_ComposeScene, bg_5chr_scaled_565, plat::kFormat565, true);
BENCHMARK_CAPTURE(BM_Memcpy, frame_565, plat::kFormat565);

}  // namespace
