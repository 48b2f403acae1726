// The copy, colour-key, alpha, cross-fade and mask blits at 800 × 600 in 8888, 565 and the
// 24-bit DIB format, MMX arithmetic on and off, against memcpy of the same bytes and against
// pixman's nearest operation (SRC for a copy, OVER through an a8 mask for the alpha and mask
// blends, OVER through a solid mask for the cross-fade).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_kernels.h"
#include "engine/scoped_surface_format.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

enum class Alpha { kZero, kOpaque, kMixed };

// A sprite-like plane: opaque middle, transparent border, a soft edge between.
void FillAlpha(CPlane8& plane, Alpha kind) {
  std::mt19937 rng(11);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      u8 v = kind == Alpha::kZero ? 0 : 255;
      if (kind == Alpha::kMixed) {
        // The distance to the nearest border picks the zone: 50 is transparent, 120 random and
        // 299, near the centre, opaque. Half of the 480,000 pixels end up transparent, 166,400
        // opaque and 73,600 in the soft edge.
        const int edge = std::min({x, y, kW - 1 - x, kH - 1 - y});
        v = edge < 100 ? 0 : edge < 140 ? static_cast<u8>(rng()) : 255;
      }
      plane.GetRow(y)[x] = v;
    }
  }
}

struct Scene {
  explicit Scene(u32 format) : screen(format) {
    for (CDirectDrawSurface* s : {&dst, &src, &other}) {
      s->Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
      // Seeding with the surface's address gives the three surfaces different noise, which can
      // also differ from run to run.
      std::mt19937 rng(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(s)));
      u8* bits = s->Lock();
      // The whole pitch is filled, including any padding at the end of a row.
      for (int i = 0; i < s->GetPitch() * kH; ++i) bits[i] = static_cast<u8>(rng());
      s->Unlock();
    }
    map.Create(kW, kH);
    FillAlpha(map, Alpha::kMixed);
  }
  // Visible pixels only, without row padding: 1,920,000 bytes in 8888. The same figure is reported
  // for operations that read two surfaces.
  i64 Bytes() const {
    return static_cast<i64>(kW) * kH * plat::BytesPerPixel(dst.GetPixelFormat());
  }

  // Create takes no format, so this member must stay ahead of the surfaces: it is set before they
  // are made and undone after they are gone.
  ScopedSurfaceFormat screen;
  CDirectDrawSurface dst, src, other;
  CPlane8 map;
};

enum class Op { kCopy, kKey, kAlphaZero, kAlphaOpaque, kAlphaMixed, kBlend, kMask };

void RunOp(benchmark::State& state, u32 format, u32 mmx, Op op) {
  Scene scene(format);
  // Holds the MMX choice for the whole run and, declared after the scene, is undone before the
  // scene goes.
  ScopedMMX forced(mmx);
  // Only the alpha operations fill the source's own plane; the mask blend reads scene.map instead.
  if (op == Op::kAlphaZero || op == Op::kAlphaOpaque || op == Op::kAlphaMixed) {
    FillAlpha(scene.src.GetAlphaPlane(), op == Op::kAlphaZero     ? Alpha::kZero
                                         : op == Op::kAlphaOpaque ? Alpha::kOpaque
                                                                  : Alpha::kMixed);
  }
  // BlendBlt needs somewhere to write its result rectangle; nothing here reads it.
  i32 out[4];
  for (auto _ : state) {
    switch (op) {
      case Op::kCopy:
        // The last argument chooses the kind of blit: 0 copies, 1 applies the colour key and 2, in
        // the default case, the alpha plane.
        scene.dst.Blt(0, 0, kW, kH, &scene.src, 0, 0, 0);
        break;
      case Op::kKey:
        scene.dst.Blt(0, 0, kW, kH, &scene.src, 0, 0, 1);
        break;
      case Op::kBlend:
        scene.dst.BlendBlt(out, &scene.other, 0, 0, kW, kH, &scene.src, 0, 0, 128);
        break;
      case Op::kMask:
        scene.dst.MaskBlend(&scene.other, &scene.src, scene.map.GetPixels());
        break;
      // The three alpha operations share this call and differ only in the plane filled before the
      // loop.
      default:
        scene.dst.Blt(0, 0, kW, kH, &scene.src, 0, 0, 2);
        break;
    }
    // Makes the compiler treat the written pixels as used, so the blit cannot be dropped or moved
    // out of the loop.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * scene.Bytes());
}

void Memcpy(benchmark::State& state, int bpp) {
  const std::size_t n = static_cast<std::size_t>(kW) * kH * bpp;
  std::vector<u8> a(n, 1), b(n, 2);
  for (auto _ : state) {
    std::memcpy(a.data(), b.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(n));
}

// pixman images over buffers of 800 × 600 in the format's nearest pixman layout.
struct PixmanScene {
  // pixman wants a stride that is a multiple of four bytes, hence the rounding; 565 gives 1600 and
  // 8888 gives 3200, both unchanged by it.
  explicit PixmanScene(pixman_format_code_t format, int bpp)
      : pitch((kW * bpp + 3) & ~3), a(pitch * kH), b(pitch * kH), mask(kW * kH) {
    std::mt19937 rng(5);
    for (auto& v : a) v = static_cast<u8>(rng());
    for (auto& v : b) v = static_cast<u8>(rng());
    CPlane8 plane;
    plane.Create(kW, kH);
    FillAlpha(plane, Alpha::kMixed);
    // One copy is enough only while the plane's rows lie together, kW bytes each, which is also
    // the stride given to the a8 image.
    std::memcpy(mask.data(), plane.GetPixels(), mask.size());
    // The images use the vectors' memory without owning it, so the vectors must not be resized
    // while the images exist.
    dst = pixman_image_create_bits(format, kW, kH, reinterpret_cast<uint32_t*>(a.data()), pitch);
    src = pixman_image_create_bits(format, kW, kH, reinterpret_cast<uint32_t*>(b.data()), pitch);
    a8 = pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(mask.data()), kW);
    // pixman colours have 16 bits a channel: 0x8080 of 0xFFFF equals 128 of 255, matching the 128
    // passed to BlendBlt.
    pixman_color_t half{0, 0, 0, 0x8080};
    solid = pixman_image_create_solid_fill(&half);
  }
  ~PixmanScene() {
    // The destructor's body runs before the members are destroyed, so the images go before the
    // buffers they point into.
    for (pixman_image_t* i : {dst, src, a8, solid}) pixman_image_unref(i);
  }
  // Must be declared before the vectors, whose sizes are computed from it.
  int pitch;
  std::vector<u8> a, b, mask;
  pixman_image_t *dst, *src, *a8, *solid;
};

void Pixman(benchmark::State& state, pixman_format_code_t format, int bpp, Op op) {
  PixmanScene p(format, bpp);
  for (auto _ : state) {
    switch (op) {
      case Op::kCopy:
        pixman_image_composite32(PIXMAN_OP_SRC, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
      case Op::kBlend:
        // OVER blends into the destination itself, so each iteration starts from the last one's
        // result, whereas BlendBlt reads two separate sources.
        pixman_image_composite32(PIXMAN_OP_OVER, p.src, p.solid, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
      default:
        pixman_image_composite32(PIXMAN_OP_OVER, p.src, p.a8, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(kW) * kH * bpp);
}

// These strings become parts of the benchmark names, so changing one breaks filters and
// comparisons with saved results.
const char* OpName(Op op) {
  switch (op) {
    case Op::kCopy:
      return "copy";
    case Op::kKey:
      return "key";
    case Op::kAlphaZero:
      return "alpha_all0";
    case Op::kAlphaOpaque:
      return "alpha_all255";
    case Op::kAlphaMixed:
      return "alpha_mixed";
    case Op::kBlend:
      return "blend128";
    default:
      return "maskblend";
  }
}

// The initializer registers the benchmarks before main runs them: for each of three formats a
// memcpy and seven operations with MMX off and on, plus three pixman ones for two formats, 51 in
// all.
const bool g_registered = [] {
  const Op ops[] = {Op::kCopy,       Op::kKey,   Op::kAlphaZero, Op::kAlphaOpaque,
                    Op::kAlphaMixed, Op::kBlend, Op::kMask};
  for (u32 format : {8888u, 565u, 0u}) {
    const int bpp = plat::BytesPerPixel(format);
    benchmark::RegisterBenchmark(("memcpy/" + std::to_string(format)).c_str(), Memcpy, bpp)
        ->Unit(benchmark::kMicrosecond);
    for (Op op : ops) {
      for (u32 mmx : {0u, 1u}) {
        const std::string name =
            std::string(OpName(op)) + "/" + std::to_string(format) + "/mmx" + std::to_string(mmx);
        benchmark::RegisterBenchmark(name.c_str(), RunOp, format, mmx, op)
            ->Unit(benchmark::kMicrosecond);
      }
    }
    // The 24-bit format has only memcpy as its reference.
    if (format == 0) continue;
    // The x layout has no alpha of its own, so pixman takes the source as opaque and the mask
    // alone decides the blend.
    const pixman_format_code_t pf = format == 8888 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
    // The mixed alpha run is the reference for the mask blend too, since FillAlpha's fixed seed
    // gives both the same plane.
    for (Op op : {Op::kCopy, Op::kAlphaMixed, Op::kBlend}) {
      const std::string name = std::string("pixman_") + OpName(op) + "/" + std::to_string(format);
      benchmark::RegisterBenchmark(name.c_str(), Pixman, pf, bpp, op)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
