// One frame of each transition and effect at 800 × 600, at levels 0, 64, 128 and 255
// of its range, in 8888 and 565, beside memcpy of the same bytes and pixman's nearest composite
// (OVER through a solid mask for the fades, through an a8 mask for the mask wipes, SRC for the
// picture sequence's flip); the picture sequence's frame, which shows the next picture whatever
// the time; and the start cost of the transitions that load a picture.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "adv/scene/scene_effects.h"
#include "effects/trans_alpha_c.h"
#include "effects/trans_blur.h"
#include "effects/trans_blur2.h"
#include "effects/trans_circle.h"
#include "effects/trans_cross.h"
#include "effects/trans_image_cross.h"
#include "effects/trans_instant_change.h"
#include "effects/trans_noise_c.h"
#include "effects/trans_pattern.h"
#include "effects/trans_raster.h"
#include "effects/trans_rotate.h"
#include "effects/trans_scroll.h"
#include "effects/trans_scroll2.h"
#include "effects/trans_shake.h"
#include "effects/trans_waip.h"
#include "effects/trans_water.h"
#include "effects/trans_whirl.h"
#include "effects/trans_zoom.h"
#include "engine/arc_file.h"
#include "engine/math_tables.h"
#include "engine/message_chain.h"
#include "engine/pixel/blend_tables.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/grey_picture.h"

namespace {

// Draws single frames of the transition classes under a virtual clock and times them. A Stage
// holds the surfaces, the clock, the task manager and the TransitionEnv that ties them together; a
// Subject knows how to make and start one class on a Stage. Frame starts the transition at time
// 1000, sets the clock to the moment wanted and runs handler 0 of the task manager to get the
// frame drawn. The pictures come from one archive, and g_registered walks kSubjects to register
// each entry for each format and level.
constexpr int kW = 800;
constexpr int kH = 600;

// A flip-book of the mask and the gradient whose pictures all follow one a frame.
constexpr const char* kSequences = "flip_枚数=2\r\nflip_0=mask.bmp,0\r\nflip_1=grad.bmp,0\r\n";

// Pict.arc with a grey mask, a gradient, a pattern sheet of 16 cells of 50 × 50 and the picture
// sequences, written once into the temporary folder (the archive reader opens it again for each
// read).
CArcFile* Archive() {
  // Stands before opened because the initialiser of opened uses it. Both are set up once, and
  // later calls return the same archive.
  static CArcFile arc;
  static const bool opened = [] {
    // The shades must fit a byte: the gradient ends at 799 * 255 / 800 = 254 and the pattern at
    // (49 + 49) * 255 / 100 = 249.
    auto grey = [](int w, int h, bool alpha, auto shade) {
      return tools::WriteBmp24(tools::GreyPicture(w, h, shade, alpha));
    };
    const std::string path = (std::filesystem::temp_directory_path() / "zel_bench_trans.arc");
    tools::WriteArc(
        path,
        {{"mask.bmp", grey(kW, kH, false, [](int x, int y) { return (x ^ y) & 255; })},
         {"grad.bmp", grey(kW, kH, false, [](int x, int) { return x * 255 / kW; })},
         {"pattern.bmp",
          grey(800, 50, true, [](int x, int y) { return (x % 50 + y) * 255 / 100; })},
         {"InstantChange.csv", std::vector<u8>(kSequences, kSequences + std::strlen(kSequences))}},
        "", true);
    const bool ok = arc.Open(path.c_str()) == 1;
    return ok;
  }();
  return opened ? &arc : nullptr;
}

struct Stage {
  explicit Stage(u32 format) : screen(format) {
    if (g_MathTables.Width() != kW || g_MathTables.Height() != kH) g_MathTables.Build(kW, kH);
    // env points into this Stage, so a transition made with it must be destroyed before the Stage,
    // and the Stage must not be moved.
    env = TransitionEnv{&tasks, &chain, Archive(), kW, kH, &busy};
    std::mt19937 rng(3);
    for (CDirectDrawSurface* s : {&back, &old, &next}) {
      s->Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
      u8* bits = s->Lock();
      for (int i = 0; i < s->GetPitch() * kH; ++i) bits[i] = static_cast<u8>(rng());
      s->Unlock();
    }
    character.Create(200, 300, plat::DDSCAPS_SYSTEMMEMORY);
    // Takes its pixels from old, so this has to follow the loop that fills old. The alpha plane
    // gets its own Create before Fill; 128 of 255 is about half.
    character.Blt(0, 0, 200, 300, &old, 0, 0, 0);
    character.GetAlphaPlane().Create(200, 300);
    character.GetAlphaPlane().Fill(128);
  }
  i64 Bytes() const { return i64{kW} * kH * plat::BytesPerPixel(back.GetPixelFormat()); }

  // First member, so the format is set before the surfaces are created and outlasts them.
  ScopedSurfaceFormat screen;
  // Time stands still unless a benchmark moves it. scopedClock refers to this clock and is
  // declared after it, so it is destroyed first.
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  CTaskManager tasks;
  CMessageChain chain;
  TransitionBusyFlag busy;
  TransitionEnv env;
  CDirectDrawSurface back, old, next;
  CDirectDrawSurface character;  // 200 × 300, half transparent
};

// A class under test: its object, how to start it with one step a millisecond, and the steps
// of its range.
struct Subject {
  const char* name;
  u32 range;
  std::function<std::unique_ptr<CTransition>(Stage&)> make;
  std::function<void(Stage&, CTransition&)> start;
};

template <class T, class F>
Subject Of(const char* name, u32 range, F start) {
  // start is captured by value because the Subject outlives this call. The cast to T holds as long
  // as t came from make of the same Subject.
  return {name, range, [](Stage& s) { return std::unique_ptr<CTransition>(new T(s.env)); },
          [start](Stage& s, CTransition& t) { start(s, static_cast<T&>(t)); }};
}

// range is the span that Frame divides into levels and need not equal the number passed to Start:
// noisec passes 512 with a range of 256, and whirl 1024 with 1021. The benchmarks keep pointers to
// these entries, so the array has to live as long as they do. It stands before g_registered
// because these variables are initialised in the order they are defined.
const Subject kSubjects[] = {
    Of<CTransCross>(
        "cross", 256,
        [](Stage& s, CTransCross& t) { t.Start(256, &s.back, &s.old, &s.next, 0, nullptr); }),
    Of<CTransCross2>("cross2", 256,
                     [](Stage& s, CTransCross2& t) { t.Start(256, &s.back, &s.next, 0, nullptr); }),
    Of<CTransNoiseC>(
        "noisec", 256,
        [](Stage& s, CTransNoiseC& t) { t.Start(512, &s.back, &s.old, &s.next, 0, nullptr); }),
    Of<CTransImageCross>("imagecross", 512,
                         [](Stage& s, CTransImageCross& t) {
                           // The file names here and below must match entries that Archive writes.
                           t.Start(512, "mask.bmp", &s.back, &s.old, &s.next, 0);
                         }),
    Of<CTransImageCross2>("imagecross2", 300,
                          [](Stage& s, CTransImageCross2& t) {
                            t.Start(300, "grad.bmp", &s.back, &s.old, &s.next, 0, 0);
                          }),
    Of<CTransPattern>("pattern", 16,
                      [](Stage& s, CTransPattern& t) {
                        // 16 cells of 50 × 50 must agree with the 800 × 50 sheet in the archive.
                        t.Start(16, "pattern.bmp", 16, 50, 50, &s.back, &s.next, 0);
                      }),
    Of<CTransWaip>("waip", 66,
                   [](Stage& s, CTransWaip& t) { t.Start(66, 0, 1, &s.back, &s.old, &s.next, 0); }),
    Of<CTransWaip>("blind", 53,
                   [](Stage& s, CTransWaip& t) { t.Start(53, 1, 0, &s.back, &s.old, &s.next, 0); }),
    Of<CTransCircle>(
        "circle", 1024,
        [](Stage& s, CTransCircle& t) { t.Start(1024, 0, &s.back, &s.old, &s.next, 0); }),
    Of<CTransZoom>("zoom", 512,
                   [](Stage& s, CTransZoom& t) { t.Start(512, 1024, 512, &s.back, &s.next, 0); }),
    Of<CTransZoomR>("zoomr", 512,
                    [](Stage& s, CTransZoomR& t) { t.Start(512, 512, 1024, &s.back, &s.next, 0); }),
    Of<CTransRotate>("rotate", 1024,
                     [](Stage& s, CTransRotate& t) { t.Start(1024, 0, &s.back, &s.next, 0); }),
    Of<CTransAlphaC>("alphac", 1024,
                     [](Stage& s, CTransAlphaC& t) {
                       t.Start(1024, "mask.bmp", 0, 1024, &s.back, &s.old, &s.next, 1, 0);
                     }),
    Of<CTransBlur>(
        "blur", 1024,
        [](Stage& s, CTransBlur& t) { t.Start(1024, 1024, 2048, &s.back, &s.next, 128, 0, 0); }),
    Of<CTransBlur2>("blur2", 80,
                    [](Stage& s, CTransBlur2& t) { t.Start(80, &s.back, &s.next, 0, 128, 0); }),
    Of<CTransRaster>(
        "raster", 256,
        [](Stage& s, CTransRaster& t) { t.Start(768, &s.back, &s.old, &s.next, 2, 0); }),
    Of<CTransWater>(
        "water", 256,
        [](Stage& s, CTransWater& t) { t.StartTransition(256, &s.back, &s.old, &s.next, 3, 0); }),
    Of<CTransWhirl>("whirl", 1021,
                    [](Stage& s, CTransWhirl& t) { t.Start(1024, &s.back, &s.old, &s.next, 0); }),
    Of<CTransShake>("shake", 765,
                    [](Stage& s, CTransShake& t) { t.Start(2, 1, &s.back, &s.next, 0); }),
    Of<CTransScroll>("scroll", 400,
                     [](Stage& s, CTransScroll& t) {
                       t.Start(400, 0, 0, 400, 0, &s.back, &s.next, 0, nullptr);
                     }),
    Of<CTransScroll2>("scroll2", 400,
                      [](Stage& s, CTransScroll2& t) {
                        t.Start(400, 0, 0, 400, 0, &s.back, &s.next, 0, 300, 200, &s.character,
                                nullptr);
                      }),
};

// The frame at `level` of 255 of the class's range. The last level ends the transition (or, for
// the noise fade, its first half), so it is started again, outside the timing, before each of
// those frames.
void Frame(benchmark::State& state, const Subject* subject, u32 format, u32 level) {
  Stage stage(format);
  ScopedMMX mmx(1);
  // Levels below 255 stay inside the range and 255 lands exactly on its end. For range 256, level
  // 64 gives 64 and level 255 gives 255 + 1 = 256; for range 16, level 128 gives 128 * 15 / 255 =
  // 7 and level 255 gives 16.
  const u32 elapsed = level * (subject->range - 1) / 255 + (level == 255 ? 1 : 0);
  std::unique_ptr<CTransition> t = subject->make(stage);
  subject->start(stage, *t);
  for (auto _ : state) {
    if (level == 255) {
      state.PauseTiming();
      // The clock goes back before Start, so that the transition begins at 1000 again and elapsed
      // is counted from there.
      stage.clock.Set(1000);
      subject->start(stage, *t);
      state.ResumeTiming();
    }
    // Below level 255 this is the same time in each iteration, so the same moment is drawn again
    // and again.
    stage.clock.Set(1000 + elapsed);
    stage.tasks.Run(0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * stage.Bytes());
}

// The picture sequence's frame: with every time gone by and the cycles endless, each frame
// copies the next picture whole onto the screen.
void SequenceFrame(benchmark::State& state, u32 format) {
  // A scene whose methods do nothing, so that the sequence can call it at almost no cost. It is
  // declared before t and so outlives it.
  struct : ISequenceScene {
    int SetSeenFlag(const char*) override { return 1; }
    void SetSequenceBackground(const char*) override {}
  } scene;
  Stage stage(format);
  CTransInstantChange t(stage.env);
  // Start asks for flip by name, so the definitions have to be read first.
  t.LoadDefinitions(Archive());
  t.Start(&stage.back, "flip", 0, scene);
  u32 now = 1000;
  for (auto _ : state) {
    stage.clock.Set(++now);
    stage.tasks.Run(0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * stage.Bytes());
}

// Start alone (loading, planes, listing), for the classes that read a picture.
void StartCost(benchmark::State& state, const Subject* subject) {
  // The task manager is not run here, so its sweeps are not in the figure. The same object is
  // started again without being finished, so the time includes whatever Start does about the
  // previous one.
  Stage stage(8888);
  std::unique_ptr<CTransition> t = subject->make(stage);
  for (auto _ : state) {
    subject->start(stage, *t);
    benchmark::ClobberMemory();
  }
}

void Memcpy(benchmark::State& state, int bpp) {
  const std::size_t n = std::size_t{kW} * kH * bpp;
  std::vector<u8> a(n, 1), b(n, 2);
  for (auto _ : state) {
    std::memcpy(a.data(), b.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(n));
}

// pixman OVER of a picture onto the screen through a solid 50 % mask or an a8 mask, or SRC of
// it without one.
enum class Mask { kSolid, kA8, kNone };
void Pixman(benchmark::State& state, u32 format, Mask mask_kind) {
  const bool a8 = mask_kind == Mask::kA8;
  const int bpp = plat::BytesPerPixel(format);
  const pixman_format_code_t pf = format == 8888 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  // Rounded up to a multiple of four, as pixman strides must be: 3200 bytes a row in 8888 and 1600
  // in 565.
  const int pitch = (kW * bpp + 3) & ~3;
  std::vector<u8> a(pitch * kH), b(pitch * kH), mask(kW * kH);
  std::mt19937 rng(5);
  for (auto* v : {&a, &b, &mask}) {
    for (auto& x : *v) x = static_cast<u8>(rng());
  }
  auto bits = [](std::vector<u8>& v) { return reinterpret_cast<uint32_t*>(v.data()); };
  pixman_image_t* dst = pixman_image_create_bits(pf, kW, kH, bits(a), pitch);
  pixman_image_t* src = pixman_image_create_bits(pf, kW, kH, bits(b), pitch);
  // Only the alpha of this mask counts, so the colour can stay 0. 0x8080 is 128 * 257, about 0.502
  // of 0xFFFF.
  pixman_color_t half{0, 0, 0, 0x8080};
  // Made for kNone too, though not used then, so that the release below is the same in each case.
  // The a8 stride can be kW because 800 is already a multiple of four.
  pixman_image_t* m = a8 ? pixman_image_create_bits(PIXMAN_a8, kW, kH, bits(mask), kW)
                         : pixman_image_create_solid_fill(&half);
  const bool over = mask_kind != Mask::kNone;
  for (auto _ : state) {
    // Both picture formats read as opaque, so under OVER the mask alone decides the mix: picture *
    // mask + screen * (1 - mask).
    pixman_image_composite32(over ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, src, over ? m : nullptr, dst, 0,
                             0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* i : {dst, src, m}) pixman_image_unref(i);
  state.SetBytesProcessed(state.iterations() * i64{kW} * kH * bpp);
}

// pixman SRC of a picture turned by 30° and scaled by 0.75 about the centre, nearest or bilinear:
// the nearest equivalent of the zooms and the turn.
void PixmanTransformed(benchmark::State& state, u32 format, bool bilinear) {
  const int bpp = plat::BytesPerPixel(format);
  const pixman_format_code_t pf = format == 8888 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  const int pitch = (kW * bpp + 3) & ~3;
  // a can stay zero, because SRC overwrites the whole screen whatever it held.
  std::vector<u8> a(pitch * kH), b(pitch * kH);
  std::mt19937 rng(7);
  for (auto& x : b) x = static_cast<u8>(rng());
  auto bits = [](std::vector<u8>& v) { return reinterpret_cast<uint32_t*>(v.data()); };
  pixman_image_t* dst = pixman_image_create_bits(pf, kW, kH, bits(a), pitch);
  pixman_image_t* src = pixman_image_create_bits(pf, kW, kH, bits(b), pitch);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  // Maps screen positions to picture positions in 16.16 fixed point, one step after another:
  // centre to the origin, turn, scale, back to the centre.
  pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(-kW / 2),
                             pixman_int_to_fixed(-kH / 2));
  pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(0.8660254),
                          pixman_double_to_fixed(0.5));
  // Inverted because the mapping runs from screen to picture: steps of 1 / 0.75 = 1.333 picture
  // pixels shrink the picture to three quarters.
  pixman_transform_scale(&t, nullptr, pixman_double_to_fixed(1 / 0.75),
                         pixman_double_to_fixed(1 / 0.75));
  pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(kW / 2), pixman_int_to_fixed(kH / 2));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr,
                          0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* i : {dst, src}) pixman_image_unref(i);
  state.SetBytesProcessed(state.iterations() * i64{kW} * kH * bpp);
}

const bool g_registered = [] {
  for (u32 format : {8888u, 565u}) {
    const std::string f = std::to_string(format);
    benchmark::RegisterBenchmark(("memcpy/" + f).c_str(), Memcpy, plat::BytesPerPixel(format))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pixman_over_solid/" + f).c_str(), Pixman, format, Mask::kSolid)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pixman_over_a8/" + f).c_str(), Pixman, format, Mask::kA8)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pixman_src/" + f).c_str(), Pixman, format, Mask::kNone)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("instantchange/" + f + "/flip").c_str(), SequenceFrame, format)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pixman_src_transformed_nearest/" + f).c_str(), PixmanTransformed,
                                 format, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pixman_src_transformed_bilinear/" + f).c_str(),
                                 PixmanTransformed, format, true)
        ->Unit(benchmark::kMicrosecond);
    for (const Subject& s : kSubjects) {
      // 21 subjects at four levels in two formats make 168 benchmarks, with names such as
      // cross/8888/level64.
      for (u32 level : {0u, 64u, 128u, 255u}) {
        const std::string name = std::string(s.name) + "/" + f + "/level" + std::to_string(level);
        benchmark::RegisterBenchmark(name.c_str(), Frame, &s, format, level)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  for (const Subject& s : kSubjects) {
    // Wrapping the literal in std::string compares the text; two char pointers would compare
    // addresses.
    if (s.name == std::string("imagecross") || s.name == std::string("imagecross2") ||
        s.name == std::string("pattern")) {
      benchmark::RegisterBenchmark((std::string("start_") + s.name).c_str(), StartCost, &s)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
