// The vector paths of the blit kernels against the scalar reference, over random rows of every
// length around the vector widths and every rule; and the reference against the formulas.
#include "engine/pixel/blit_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/pixel/blend_tables.h"
#include "platform/surface.h"

namespace {

using blit::Rule;

std::vector<u8> RandomBytes(std::mt19937& rng, std::size_t n) {
  std::vector<u8> v(n);
  for (auto& b : v) b = static_cast<u8>(rng());
  return v;
}

// Weights that exercise the shortcuts: runs of 0 and 255 as well as mixed values.
std::vector<u8> RandomWeights(std::mt19937& rng, std::size_t n) {
  std::vector<u8> v(n);
  std::size_t i = 0;
  while (i < n) {
    // Runs of 1 to 24 weights, a quarter of them all 0 and a quarter all 255, so that some cover a
    // whole group of 8 and others break off inside one.
    const std::size_t run = 1 + rng() % 24;
    const int kind = static_cast<int>(rng() % 4);
    for (std::size_t k = 0; k < run && i < n; ++k, ++i) {
      v[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<u8>(rng());
    }
  }
  return v;
}

// Proves the division by shifts over the full range of a byte times a byte. For 254 it gives 255
// >> 8 = 0, for 255 it gives 256 >> 8 = 1, and for 65025 it gives (65025 + 1 + 254) >> 8 = 255.
TEST(BlitKernelsTest, Div255IdentityHoldsForEveryProduct) {
  for (u32 x = 0; x <= 255 * 255; ++x) ASSERT_EQ((x + 1 + (x >> 8)) >> 8, x / 255) << x;
}

TEST(BlitKernelsTest, MixBytesVectorPathsMatchReference) {
  std::mt19937 rng(1234);
  const Rule rules[] = {Rule::kTable, Rule::kMmx, Rule::kMmxShortcut, Rule::kGdi};
  for (int level = 1; level <= 2; ++level) {
    // The call returns the level really in force, so a level the machine lacks is passed over
    // instead of testing another one twice. The level is global and outlasts the test, so each
    // test sets its own.
    if (blit::SetVectorLevel(level) != level) continue;
    // Starts at the empty row and passes through each possible leftover after the last full
    // vector.
    for (int n = 0; n <= 200; ++n) {
      for (Rule rule : rules) {
        for (int group : {8, 24}) {
          // Weights a byte, a 4-byte pixel (whole pixels only), or one level for the row.
          for (int source = 0; source < 3; ++source) {
            if (source == 1 && n % 4 != 0) continue;
            const auto a = RandomBytes(rng, n), b = RandomBytes(rng, n);
            const auto w = RandomWeights(rng, n);
            // One time in four the level is exactly 0 or 255, the ends where a shortcut could go
            // wrong; otherwise it is any byte.
            const u8 constant = static_cast<u8>(rng() % 4 == 0 ? (rng() % 2) * 255 : rng());
            auto expected = RandomBytes(rng, n);
            // Both outputs start from the same noise, so a byte that just one of the two leaves
            // unwritten shows as a difference.
            auto actual = expected;
            blit::ByteRow r{expected.data(),
                            a.data(),
                            b.data(),
                            source == 0 ? w.data() : nullptr,
                            n,
                            rule,
                            group,
                            source == 1 ? w.data() : nullptr,
                            constant};
            blit::ref::MixBytes(r);
            r.dst = actual.data();
            blit::MixBytes(r);
            ASSERT_EQ(actual, expected)
                << "level " << level << " n " << n << " rule " << static_cast<int>(rule)
                << " group " << group << " source " << source;
          }
        }
      }
    }
  }
}

TEST(BlitKernelsTest, MixBytesEveryValueAndWeight) {
  // All 65,536 (a, w) pairs against several b, in place (dst == a) as the alpha blit runs.
  std::vector<u8> a(65536), w(65536), b(65536);
  for (int i = 0; i < 65536; ++i) {
    // The high byte of the index is the value and the low byte the weight: index 0x1234 pairs
    // value 0x12 with weight 0x34.
    a[i] = static_cast<u8>(i >> 8);
    w[i] = static_cast<u8>(i);
  }
  for (Rule rule : {Rule::kTable, Rule::kMmx, Rule::kGdi}) {
    for (int bv : {0, 1, 127, 254, 255}) {
      std::fill(b.begin(), b.end(), static_cast<u8>(bv));
      std::vector<u8> expected = a, actual = a;
      blit::ref::MixBytes({expected.data(), expected.data(), b.data(), w.data(), 65536, rule, 8});
      // Asks for the highest level and gets back the best there is, which bounds the loop.
      const int top = blit::SetVectorLevel(2);
      for (int level = 1; level <= top; ++level) {
        blit::SetVectorLevel(level);
        // The previous level mixed in place and overwrote its input, so the row is restored before
        // each run.
        actual = a;
        blit::MixBytes({actual.data(), actual.data(), b.data(), w.data(), 65536, rule, 8});
        ASSERT_EQ(actual, expected) << static_cast<int>(rule) << " b " << bv;
      }
    }
  }
}

TEST(BlitKernelsTest, Mix16VectorPathsMatchReference) {
  std::mt19937 rng(99);
  for (int level = 1; level <= 2; ++level) {
    if (blit::SetVectorLevel(level) != level) continue;
    for (int n = 0; n <= 70; ++n) {
      for (u32 format : {555u, 565u}) {
        // Mode 0 mixes the row at one constant level, mode 1 takes a weight for each pixel, and
        // mode 2 does the same with the flag set.
        for (int mode = 0; mode < 3; ++mode) {
          const auto a = RandomBytes(rng, 2 * n), b = RandomBytes(rng, 2 * n);
          const auto w = RandomWeights(rng, n);
          auto expected = RandomBytes(rng, 2 * n);
          auto actual = expected;
          // Stays within 1 to 254; the ends of the constant level are covered by the next test.
          const u32 constant = 1 + rng() % 254;
          blit::Row16 r{expected.data(), a.data(),  b.data(), mode == 0 ? nullptr : w.data(),
                        constant,        mode == 2, n,        format};
          blit::ref::Mix16(r);
          r.dst = actual.data();
          blit::Mix16(r);
          ASSERT_EQ(actual, expected) << "n " << n << " format " << format << " mode " << mode;
        }
      }
    }
  }
}

// Every constant level from 0 to 256, over pixels whose fields sit at their ends and between:
// the vector paths step each field by the signed high half of a product, which must give the
// reference's truncation at every weight and for steps up and down.
TEST(BlitKernelsTest, Mix16VectorPathsMatchReferenceAtEveryLevel) {
  std::vector<u8> a, b;
  const u16 ends[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x7C00, 0x03E0, 0x8000, 0x0821};
  // Pairs each of the 9 values with each other and itself, 81 pixels, so fields step from end to
  // end in both directions. The low byte is stored first.
  for (u16 x : ends) {
    for (u16 y : ends) {
      a.insert(a.end(), {static_cast<u8>(x), static_cast<u8>(x >> 8)});
      b.insert(b.end(), {static_cast<u8>(y), static_cast<u8>(y >> 8)});
    }
  }
  std::mt19937 rng(3);
  // Random pixels fill the row up to 160, long enough for the vector loops to do the work and not
  // just the leftovers.
  while (a.size() < 2 * 160) {
    a.push_back(static_cast<u8>(rng()));
    b.push_back(static_cast<u8>(rng()));
  }
  const int n = static_cast<int>(a.size() / 2);
  for (int level = 1; level <= 2; ++level) {
    if (blit::SetVectorLevel(level) != level) continue;
    for (u32 format : {555u, 565u}) {
      for (u32 weight = 0; weight <= 256; ++weight) {
        std::vector<u8> expected(a.size()), actual(a.size());
        blit::Row16 r{expected.data(), a.data(), b.data(), nullptr, weight, false, n, format};
        blit::ref::Mix16(r);
        r.dst = actual.data();
        blit::Mix16(r);
        ASSERT_EQ(actual, expected) << "format " << format << " level " << weight;
      }
    }
  }
}

TEST(BlitKernelsTest, KeyCopyAndSpreadMatchReference) {
  std::mt19937 rng(5);
  for (int n = 0; n <= 40; ++n) {
    // Set again for each length, because the weight loop below leaves the level at 2.
    blit::SetVectorLevel(1);
    for (u32 format : {555u, 565u, 888u, 8888u}) {
      const int bpp = plat::BytesPerPixel(format);
      auto src = RandomBytes(rng, bpp * n);
      for (int i = 0; i < n; ++i) {
        // About half the pixels become pure green, the key; the rest stay random, so keyed and
        // plain pixels mix within one vector.
        if (rng() % 2 == 0) continue;
        if (bpp >= 3) {
          src[bpp * i] = 0, src[bpp * i + 1] = 0xFF, src[bpp * i + 2] = 0;  // any fourth byte
        } else {
          // Green fills six bits in 565 and five in 555, so the key differs: 0x07E0 against
          // 0x03E0.
          const u16 key = format == 565 ? 0x07E0 : 0x03E0;
          src[2 * i] = key & 0xFF, src[2 * i + 1] = key >> 8;
        }
      }
      auto expected = RandomBytes(rng, bpp * n);
      auto actual = expected;
      blit::ref::KeyCopy({expected.data(), src.data(), n, format});
      blit::KeyCopy({actual.data(), src.data(), n, format});
      ASSERT_EQ(actual, expected) << n << " " << format;
    }
    const auto w = RandomBytes(rng, n);
    for (int bpp : {3, 4}) {
      for (int level = 1; level <= 2; ++level) {
        blit::SetVectorLevel(level);
        // Each weight is spread over the bytes of its pixel, so 40 weights make 120 bytes at 3
        // bytes a pixel and 160 at 4.
        std::vector<u8> expected(bpp * n), actual(bpp * n);
        blit::ref::SpreadWeights(expected.data(), w.data(), n, bpp);
        blit::SpreadWeights(actual.data(), w.data(), n, bpp);
        ASSERT_EQ(actual, expected) << bpp;
      }
    }
  }
}

}  // namespace
