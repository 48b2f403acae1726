// The colour, line, noise, rotating and zooming operations at 800 × 600 in 8888 and 565, against
// memcpy of the same bytes and pixman's nearest operation: a transformed SRC composite with the
// nearest and the bilinear filter (rotations and zooms), OVER through a transformed a8 mask with
// the bilinear filter (the zoomed alpha blit), ADD, SCREEN and OVER of a solid colour (the
// fade). Noise and lines have no pixman counterpart.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/math_tables.h"
#include "engine/pixel/blit_kernels.h"
#include "engine/scoped_surface_format.h"

namespace {

// Times each drawing operation by the same pattern: build the pictures, repeat one call in the
// timing loop, report bytes per second. Run drives the engine's operations on a Scene, Pixman
// drives the counterparts on a PixmanScene, and Memcpy gives the plain copying speed. Register and
// RegisterPixman turn a name, a format and an Args into one benchmark, and g_registered calls them
// for both pixel formats. The rotating and zooming pairs share one Args, so that both sides turn
// and zoom by the same amounts.
constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kSprite = 666;

// Fills the whole buffer, row padding included, from a fixed seed, so that each run works on the
// same pixels.
void Randomise(CDirectDrawSurface& s, unsigned seed) {
  std::mt19937 rng(seed);
  u8* bits = s.Lock();
  for (int i = 0; i < s.GetPitch() * s.GetHeight(); ++i) bits[i] = static_cast<u8>(rng());
  s.Unlock();
}

// A sprite-like alpha plane: transparent border, a soft edge, opaque middle.
void SpriteAlpha(CPlane8& plane) {
  std::mt19937 rng(11);
  const int w = plane.GetWidth(), h = plane.GetHeight();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The distance to the nearest border decides the value. In an 800 × 600 plane (20, 300)
      // gives 20 and so 0, (70, 300) gives 70 and a random byte, and (100, 300) gives 100 and so
      // 255.
      const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
      plane.GetRow(y)[x] = edge < 60 ? 0 : edge < 90 ? static_cast<u8>(rng()) : 255;
    }
  }
}

struct Scene {
  explicit Scene(u32 format) : screen(format) {
    // The tables are shared by all scenes, so they are built only when a scene finds them missing.
    if (!g_MathTables.Sine16()) g_MathTables.Build(kW, kH);
    dst.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    src.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    sprite.Create(kSprite, kSprite, plat::DDSCAPS_SYSTEMMEMORY);
    Randomise(dst, 1);
    Randomise(src, 2);
    Randomise(sprite, 3);
    SpriteAlpha(src.GetAlphaPlane());
  }
  i64 Bytes() const {
    return static_cast<i64>(kW) * kH * plat::BytesPerPixel(dst.GetPixelFormat());
  }

  // Create is passed no pixel format, so this object has to exist before the surfaces are made; as
  // the first member it is also destroyed after them.
  ScopedSurfaceFormat screen;
  CDirectDrawSurface dst, src, sprite;
};

enum class Op { kRotZoom, kZoomAlpha, kScreen, kAdd, kNoise, kFade, kLines };

// angle counts 1024ths of a turn and scale 1024ths of life size, so the defaults mean no turn and
// no zoom; operations that use neither keep them.
struct Args {
  Op op;
  u32 angle = 0;
  float scale = 1024;
};

void Run(benchmark::State& state, u32 format, Args a) {
  Scene scene(format);
  std::mt19937 rng(7);
  std::vector<i32> lines(120 * 4);
  // Four numbers a line. Starts lie at x 0 to 799 and y -40 to 559, ends 12 to the left and 60
  // lower, so lines can cross the screen's edges and clipping is part of the cost.
  for (std::size_t i = 0; i < lines.size(); i += 4) {
    lines[i] = static_cast<i32>(rng() % kW);
    lines[i + 1] = static_cast<i32>(rng() % kH) - 40;
    lines[i + 2] = lines[i] - 12;
    lines[i + 3] = lines[i + 1] + 60;
  }
  i64 bytes = scene.Bytes();
  // The target is not refilled between iterations, so each call draws on what the one before left.
  for (auto _ : state) {
    switch (a.op) {
      case Op::kRotZoom:
        scene.dst.RotZoomBlt(0, 0, kW / 2, kH / 2, &scene.src, a.angle, a.scale);
        break;
      case Op::kZoomAlpha:
        scene.dst.ZoomAlphaBlt(0, 0, &scene.src, static_cast<i32>(a.scale));
        break;
      case Op::kScreen:
        scene.dst.ScreenBlt(0, 0, kW, kH, &scene.src, 0, 0);
        break;
      case Op::kAdd:
        // Centres the sprite: (800 - 666) / 2 = 67 and (600 - 666) / 2 = -33, which leaves 33 rows
        // off the top and 33 off the bottom. The byte count below therefore takes 600 rows, not
        // 666.
        scene.dst.AddBlt(67, -33, kSprite, kSprite, &scene.sprite);
        break;
      case Op::kNoise:
        scene.dst.Noise(0, 0, 0, 0);
        break;
      case Op::kFade:
        scene.dst.FadeToColor(128, 255, 255, 255);
        break;
      case Op::kLines:
        for (std::size_t i = 0; i < lines.size(); i += 4) {
          scene.dst.DrawLine(lines[i], lines[i + 1], lines[i + 2], lines[i + 3], 96);
        }
        break;
    }
    benchmark::ClobberMemory();
  }
  if (a.op == Op::kAdd) bytes = static_cast<i64>(kSprite) * kH * plat::BytesPerPixel(format);
  // A line falling 60 rows touches 61, with one pixel on each; pixels beyond the screen's edge are
  // counted as well.
  if (a.op == Op::kLines) bytes = 120 * 61 * plat::BytesPerPixel(format);
  state.SetBytesProcessed(state.iterations() * bytes);
}

void Memcpy(benchmark::State& state, std::size_t n) {
  std::vector<u8> a(n, 1), b(n, 2);
  for (auto _ : state) {
    std::memcpy(a.data(), b.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(n));
}

enum class PixOp { kNearest, kBilinear, kOverBilinear, kAdd, kScreen, kFade };

struct PixmanScene {
  PixmanScene(pixman_format_code_t format, int bpp, int sw, int sh)
      : pitch((kW * bpp + 3) & ~3),
        spitch((sw * bpp + 3) & ~3),
        mstride((sw + 3) & ~3),
        a(pitch * kH),
        b(spitch * sh),
        mask(mstride * sh) {
    std::mt19937 rng(5);
    for (auto& v : a) v = static_cast<u8>(rng());
    for (auto& v : b) v = static_cast<u8>(rng());
    CPlane8 plane;
    plane.Create(sw, sh);
    SpriteAlpha(plane);
    for (int y = 0; y < sh; ++y) std::memcpy(mask.data() + y * mstride, plane.GetRow(y), sw);
    dst = pixman_image_create_bits(format, kW, kH, reinterpret_cast<uint32_t*>(a.data()), pitch);
    src = pixman_image_create_bits(format, sw, sh, reinterpret_cast<uint32_t*>(b.data()), spitch);
    a8 = pixman_image_create_bits(PIXMAN_a8, sw, sh, reinterpret_cast<uint32_t*>(mask.data()),
                                  mstride);
    pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0x8080};
    solid = pixman_image_create_solid_fill(&white);
  }
  ~PixmanScene() {
    // The images only refer to the vectors' memory, so they are released here, before the vectors
    // are freed.
    for (pixman_image_t* i : {dst, src, a8, solid}) pixman_image_unref(i);
  }
  // Destination to source: about the centre, turned by `angle` of 1024 and zoomed by scale/1024.
  void Transform(pixman_image_t* image, u32 angle, double scale, pixman_filter_t filter) {
    // The transform maps screen positions back into the picture, so the zoom is inverted: scale
    // 2048 gives f = 0.5, half a picture pixel for each screen pixel. An angle of 300 becomes
    // about 1.84 radians, or 105 degrees.
    const double t = angle * 2 * M_PI / 1024, f = 1024.0 / scale;
    pixman_f_transform ft;
    // Each call adds a step after the ones before it: centre to the origin, turn, zoom, back to
    // the centre. Without the first move the picture would turn about its corner.
    pixman_f_transform_init_translate(&ft, -kW / 2.0, -kH / 2.0);
    pixman_f_transform_rotate(&ft, nullptr, std::cos(t), std::sin(t));
    pixman_f_transform_scale(&ft, nullptr, f, f);
    pixman_f_transform_translate(&ft, nullptr, kW / 2.0, kH / 2.0);
    pixman_transform tr;
    pixman_transform_from_pixman_f_transform(&tr, &ft);
    pixman_image_set_transform(image, &tr);
    pixman_image_set_filter(image, filter, nullptr, 0);
  }
  // These stand before the vectors because members are initialised in order of declaration and the
  // vector sizes are computed from them. Rounding up to a multiple of four meets pixman's rule for
  // strides: a 666-byte mask row takes 668.
  int pitch, spitch, mstride;
  std::vector<u8> a, b, mask;
  pixman_image_t *dst, *src, *a8, *solid;
};

void Pixman(benchmark::State& state, pixman_format_code_t format, int bpp, PixOp op, Args a) {
  const bool sprite = op == PixOp::kAdd;
  PixmanScene p(format, bpp, sprite ? kSprite : kW, sprite ? kSprite : kH);
  int w = kW, h = kH;
  if (op == PixOp::kNearest || op == PixOp::kBilinear) {
    p.Transform(p.src, a.angle, a.scale,
                op == PixOp::kNearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR);
  }
  if (op == PixOp::kOverBilinear) {
    // The zoomed picture's own size, with its top-left corner at (0, 0).
    pixman_transform tr;
    pixman_transform_init_scale(&tr, pixman_double_to_fixed(1024.0 / a.scale),
                                pixman_double_to_fixed(1024.0 / a.scale));
    // Picture and mask get the same transform, so that each alpha value stays on its pixel.
    for (pixman_image_t* i : {p.src, p.a8}) {
      pixman_image_set_transform(i, &tr);
      pixman_image_set_filter(i, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    // At scale 512 this gives 400 × 300, and only that area is composited and counted.
    w = static_cast<int>(kW * a.scale / 1024), h = static_cast<int>(kH * a.scale / 1024);
  }
  if (sprite) w = kSprite, h = kH;
  for (auto _ : state) {
    switch (op) {
      case PixOp::kNearest:
      case PixOp::kBilinear:
        pixman_image_composite32(PIXMAN_OP_SRC, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
      case PixOp::kOverBilinear:
        pixman_image_composite32(PIXMAN_OP_OVER, p.src, p.a8, p.dst, 0, 0, 0, 0, 0, 0, w, h);
        break;
      case PixOp::kAdd:
        // The same placing as AddBlt at (67, -33): source row 33 lands on screen row 0.
        pixman_image_composite32(PIXMAN_OP_ADD, p.src, nullptr, p.dst, 0, 33, 0, 0, 67, 0, kSprite,
                                 kH);
        break;
      case PixOp::kScreen:
        pixman_image_composite32(PIXMAN_OP_SCREEN, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
      case PixOp::kFade:
        pixman_image_composite32(PIXMAN_OP_OVER, p.solid, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(w) * h * bpp);
}

void Register(const std::string& name, u32 format, Args a) {
  benchmark::RegisterBenchmark((name + "/" + std::to_string(format)).c_str(), Run, format, a)
      ->Unit(benchmark::kMicrosecond);
}

void RegisterPixman(const std::string& name, u32 format, PixOp op, Args a) {
  const pixman_format_code_t pf = format == 8888 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  benchmark::RegisterBenchmark(("pixman_" + name + "/" + std::to_string(format)).c_str(), Pixman,
                               pf, plat::BytesPerPixel(format), op, a)
      ->Unit(benchmark::kMicrosecond);
}

// The variable exists for its initialiser, which registers the benchmarks during start-up. Names
// end in the format, as in rotzoom_a300_s700/565.
const bool g_registered = [] {
  for (u32 format : {8888u, 565u}) {
    const int bpp = plat::BytesPerPixel(format);
    benchmark::RegisterBenchmark(("memcpy_screen/" + std::to_string(format)).c_str(), Memcpy,
                                 static_cast<std::size_t>(kW) * kH * bpp)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("memcpy_sprite/" + std::to_string(format)).c_str(), Memcpy,
                                 static_cast<std::size_t>(kSprite) * kH * bpp)
        ->Unit(benchmark::kMicrosecond);
    const Args rot[] = {{Op::kRotZoom, 0, 1024}, {Op::kRotZoom, 300, 700}, {Op::kRotZoom, 0, 2048}};
    for (const Args& a : rot) {
      const std::string tag =
          "rotzoom_a" + std::to_string(a.angle) + "_s" + std::to_string(static_cast<int>(a.scale));
      Register(tag, format, a);
      RegisterPixman(tag + "_nearest", format, PixOp::kNearest, a);
      RegisterPixman(tag + "_bilinear", format, PixOp::kBilinear, a);
    }
    for (int rate : {100, 50}) {
      const Args a{Op::kZoomAlpha, 0, static_cast<float>(rate * 1024 / 100)};
      Register("zoomalpha_rate" + std::to_string(rate), format, a);
      RegisterPixman("zoomalpha_rate" + std::to_string(rate) + "_over_bilinear", format,
                     PixOp::kOverBilinear, a);
    }
    Register("screen", format, {Op::kScreen});
    RegisterPixman("screen", format, PixOp::kScreen, {Op::kScreen});
    Register("add_sprite666", format, {Op::kAdd});
    RegisterPixman("add_sprite666", format, PixOp::kAdd, {Op::kAdd});
    Register("noise", format, {Op::kNoise});
    Register("fade128", format, {Op::kFade});
    RegisterPixman("fade128_over_solid", format, PixOp::kFade, {Op::kFade});
    Register("lines120", format, {Op::kLines});
  }
  return true;
}();

}  // namespace
