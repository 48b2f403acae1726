// The vector paths of the colour kernels and of the zoomed alpha blit against their scalar
// references, over random rows of every length around the vector widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/pixel/blit_kernels.h"
#include "engine/pixel/color_ops.h"
#include "engine/pixel/zoom_blit.h"

namespace {

std::vector<u8> Bytes(std::mt19937& rng, std::size_t n) {
  std::vector<u8> v(n);
  for (auto& b : v) b = static_cast<u8>(rng());
  return v;
}

// Bytes with runs of 0 and 255 and the transparent colours, so that keys, masks and
// saturation all occur.
std::vector<u8> Spiky(std::mt19937& rng, std::size_t n, int bpp) {
  std::vector<u8> v = Bytes(rng, n);
  for (std::size_t i = 0; i + bpp <= n; i += bpp) {
    switch (rng() % 6) {
      case 0:
        std::fill(v.begin() + i, v.begin() + i + bpp, 0);
        break;
      case 1:
        std::fill(v.begin() + i, v.begin() + i + bpp, 255);
        break;
      case 2:
        if (bpp == 1) {
          v[i] = 254;
        } else if (bpp == 2) {
          v[i] = 0xE0, v[i + 1] = rng() % 2 ? 0x07 : 0x03;
        } else {
          v[i] = 0, v[i + 1] = 255, v[i + 2] = 0;
          if (bpp == 4) v[i + 3] = rng() % 2 ? 0 : 7;
        }
        break;
      default:
        break;
    }
  }
  return v;
}

constexpr u32 kFormats[] = {555, 565, 888, 8888, 0};

TEST(ColorKernelsTest, VectorPathsMatchReference) {
  std::mt19937 rng(99);
  for (int level = 1; level <= 2; ++level) {
    if (blit::SetVectorLevel(level) != level) continue;
    for (u32 format : kFormats) {
      const int bpp = format == 555 || format == 565 ? 2 : format == 8888 ? 4 : 3;
      for (int n = 0; n <= 70; ++n) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << level << " format " << format << " n " << n);
        const std::size_t bytes = static_cast<std::size_t>(n) * bpp;
        const auto d = Spiky(rng, bytes, bpp), s = Spiky(rng, bytes, bpp);
        // The colour's side of a mix, ⌊c × l / 255⌋: the sums stay within a byte.
        const u8 l = static_cast<u8>(rng());
        auto add = Bytes(rng, bytes);
        for (auto& a : add) a = static_cast<u8>(a * l / 255);
        auto ref = d, vec = d;
        colorops::ref::InvAdd({ref.data(), s.data(), add.data(), l, static_cast<i32>(bytes)});
        colorops::InvAdd({vec.data(), s.data(), add.data(), l, static_cast<i32>(bytes)});
        ASSERT_EQ(vec, ref) << "inv-add";

        ref = d, vec = d;
        colorops::ref::Screen({format, ref.data(), s.data(), n});
        colorops::Screen({format, vec.data(), s.data(), n});
        ASSERT_EQ(vec, ref) << "screen";

        const i32 units = bpp == 2 ? n : static_cast<i32>(bytes);
        const auto mask = Spiky(rng, static_cast<std::size_t>(units), 1);
        for (const u8* m : {static_cast<const u8*>(nullptr), mask.data()}) {
          ref = d, vec = d;
          colorops::ref::Add({format, ref.data(), s.data(), m, units});
          colorops::Add({format, vec.data(), s.data(), m, units});
          ASSERT_EQ(vec, ref) << "add";
        }

        ref = d, vec = d;
        colorops::ref::Brighten({format, ref.data(), s.data(), l, units});
        colorops::Brighten({format, vec.data(), s.data(), l, units});
        ASSERT_EQ(vec, ref) << "brighten";
      }
    }
  }
}

// Runs of 0 or 255, each 1 to 24 bytes long, now and then one byte between.
std::vector<u8> Runs(std::mt19937& rng, std::size_t n) {
  std::vector<u8> v;
  while (v.size() < n) {
    const u8 value = rng() % 8 == 0 ? static_cast<u8>(rng()) : rng() % 2 ? 255 : 0;
    v.insert(v.end(), value == 0 || value == 255 ? 1 + rng() % 24 : 1, value);
  }
  v.resize(n);
  return v;
}

TEST(ZoomKernelsTest, VectorPathsMatchReference) {
  std::mt19937 rng(101);
  for (int level = 1; level <= 2; ++level) {
    if (blit::SetVectorLevel(level) != level) continue;
    for (u32 format : {888u, 8888u, 0u, 565u, 555u}) {
      const int bpp = format == 8888 ? 4 : format == 888 || format == 0 ? 3 : 2;
      for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << level << " format " << format << " n " << n);
        // The columns of a zoom: ((offset + i) × du) >> 16 with its fraction, for steps below,
        // at and above one source pixel a destination pixel.
        // A quarter of the rows at 100 % (no fractions), a quarter on a source row (fy 0).
        const u64 du = rng() % 4 == 0 ? 65536 : 1 + rng() % (3 * 65536), offset = rng() % 8;
        std::vector<i32> q(n);
        std::vector<u8> fx(n);
        for (int i = 0; i < n; ++i) {
          const u64 u = (offset + i) * du;
          q[i] = static_cast<i32>(u >> 16), fx[i] = static_cast<u8>(u >> 8);
        }
        const int sw = std::max(4, (n ? q[n - 1] : 0) + 1 + static_cast<int>(rng() % 3));
        const auto row0 = Bytes(rng, (sw + 2) * bpp), row1 = Bytes(rng, (sw + 2) * bpp);
        // The planes' rows run on into the next row or the spare rows below. Half of them in
        // runs of transparent and opaque pixels, as a sprite's plane is, where whole steps take
        // the shortcuts.
        const bool runs = rng() % 2 == 0;
        const auto a0 = runs ? Runs(rng, sw + 4) : Spiky(rng, sw + 4, 1);
        const auto a1 = runs ? Runs(rng, sw + 4) : Spiky(rng, sw + 4, 1);
        const auto d = Bytes(rng, static_cast<std::size_t>(n) * bpp + 1), da = Bytes(rng, n + 1);
        auto refD = d, vecD = d, refA = da, vecA = da;
        const u8 fy = rng() % 4 == 0 ? 0 : static_cast<u8>(rng());
        zoom::ref::Blend({format, refD.data(), refA.data(), row0.data(), row1.data(), a0.data(),
                          a1.data(), q.data(), fx.data(), fy, n, sw});
        zoom::Blend({format, vecD.data(), vecA.data(), row0.data(), row1.data(), a0.data(),
                     a1.data(), q.data(), fx.data(), fy, n, sw});
        ASSERT_EQ(vecD, refD);
        ASSERT_EQ(vecA, refA);
      }
    }
  }
}

// At 100 % on a source row, steps of opaque pixels take their colours whole: with and without
// the destination's alpha, beside transparent, soft and opaque runs.
TEST(ZoomKernelsTest, OpaqueStepsAtFullSizeMatchReference) {
  std::mt19937 rng(7);
  for (int level = 1; level <= 2; ++level) {
    if (blit::SetVectorLevel(level) != level) continue;
    for (const bool withAlpha : {true, false}) {
      const int n = 64, sw = n + 4;
      std::vector<i32> q(n);
      for (int i = 0; i < n; ++i) q[i] = i;
      const std::vector<u8> fx(n, 0);
      std::vector<u8> a0(sw + 4, 255);
      std::fill(a0.begin() + 16, a0.begin() + 24, 0);
      a0[40] = 128;
      const auto a1 = Bytes(rng, sw + 4);
      const auto row0 = Bytes(rng, (sw + 2) * 4), row1 = Bytes(rng, (sw + 2) * 4);
      const auto d = Bytes(rng, n * 4 + 1), da = Bytes(rng, n + 1);
      auto refD = d, vecD = d, refA = da, vecA = da;
      zoom::ref::Blend({8888, refD.data(), withAlpha ? refA.data() : nullptr, row0.data(),
                        row1.data(), a0.data(), a1.data(), q.data(), fx.data(), 0, n, sw});
      zoom::Blend({8888, vecD.data(), withAlpha ? vecA.data() : nullptr, row0.data(), row1.data(),
                   a0.data(), a1.data(), q.data(), fx.data(), 0, n, sw});
      ASSERT_EQ(vecD, refD) << "level " << level;
      ASSERT_EQ(vecA, refA) << "level " << level;
    }
  }
}

}  // namespace
