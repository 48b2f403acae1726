/*
 * Runs the four row blends a whole vector at a time. Bytes are widened to 16-bit lanes where a
 * product is needed, and 16-bit pixels are split into fields and joined again after the
 * arithmetic. Excluded pixels are computed with the rest and then replaced by the old destination
 * through a lane mask. Each kernel stops at the last full vector and passes advanced pointers and
 * the remaining count to the scalar ref function, which also covers rows shorter than one vector.
 */
#pragma once
// Colour kernels written once over a vector type V (V128 for SSE2, V256 for AVX2), included by
// the translation unit of each instruction set. Everything here has internal linkage so that
// code compiled for AVX2 is never merged into code that runs on other processors.
//
// Byte arithmetic runs in 16-bit lanes: every product and sum stays under 65,536, and
// ⌊x / 255⌋ for x ≤ 65,025 is (x + 1 + (x >> 8)) >> 8.
#include "engine/pixel/color_ops.h"
#include "platform/surface.h"

namespace colorops {
namespace {

template <class V>
struct ColourKernels {
  using T = typename V::T;
  static constexpr i32 K = V::kBytes;

  // The largest input, 65,025, makes the sum 65,280, which still fits the lane, and yields 255. At
  // the first step, 254 gives 255 >> 8 = 0 and 255 gives 256 >> 8 = 1.
  static T Div255(T x) { return V::Srli16(V::Add16(V::Add16(x, V::Set16(1)), V::Srli16(x, 8)), 8); }
  // Where mask lanes are all ones take b, else a.
  static T Select(T mask, T a, T b) { return V::Or(V::And(mask, b), V::AndNot(mask, a)); }

  // The fields of a 16-bit format: red shift, green maximum.
  struct Fields {
    int redShift;
    // Serves both as the mask after shifting and as the channel maximum.
    T green;
    T five;
    explicit Fields(u32 format)
        : redShift(format == plat::kFormat565 ? 11 : 10),
          green(V::Set16(format == plat::kFormat565 ? 0x3F : 0x1F)),
          five(V::Set16(0x1F)) {}
    T Red(T p) const { return V::And(V::Srli16(p, redShift), five); }
    T Green(T p) const { return V::And(V::Srli16(p, 5), green); }
    T Blue(T p) const { return V::And(p, five); }
    // Fields are joined without masking, so each must already be within its maximum. For 555 the
    // top bit comes out 0.
    T Join(T r, T g, T b) const { return V::Or(V::Or(V::Slli16(r, redShift), V::Slli16(g, 5)), b); }
  };

  static void InvAdd(const InvAddRow& r) {
    const T level = V::Set16(r.level);
    const T z = V::Zero();
    // With s 200 and level 51 the product 10,200 divides to 40, leaving 160 before add.
    auto half = [&](T s, T add) { return V::Add16(V::Sub16(s, Div255(V::Mul16(s, level))), add); };
    i32 i = 0;
    for (; i + K <= r.n; i += K) {
      const T s = V::Load(r.src + i);
      const T add = V::Load(r.add + i);
      V::Store(r.dst + i,
               V::Pack16(half(V::Lo8(s, z), V::Lo8(add, z)), half(V::Hi8(s, z), V::Hi8(add, z))));
    }
    ref::InvAdd(InvAddRow{r.dst + i, r.src + i, r.add + i, r.level, r.n - i});
  }

  static void Screen(const ScreenRow& r) {
    i32 i = 0;
    if (r.format == plat::kFormat8888) {
      const T z = V::Zero();
      const T c255 = V::Set16(255);
      const T key = V::Set32(0x0000FF00);
      auto half = [&](T d, T s) {
        return V::Add16(d, V::Srli16(V::Mul16(V::Sub16(c255, d), s), 8));
      };
      for (; i + K / 4 <= r.n; i += K / 4) {
        const T d = V::Load(r.dst + 4 * i);
        const T s = V::Load(r.src + 4 * i);
        const T out = V::Pack16(half(V::Lo8(d, z), V::Lo8(s, z)), half(V::Hi8(d, z), V::Hi8(s, z)));
        // All 32 bits are compared, matching the scalar rule for 8888: a green pixel with a
        // nonzero fourth byte is still blended.
        V::Store(r.dst + 4 * i, Select(V::CmpEq32(s, key), out, d));
      }
      ref::Screen(ScreenRow{r.format, r.dst + 4 * i, r.src + 4 * i, r.n - i});
      return;
    }
    // Everything except 8888 is treated as 16-bit from here on, so the dispatcher must keep the
    // 3-byte formats away.
    const Fields f(r.format);
    const T key = V::Set16(r.format == plat::kFormat565 ? 0x07E0 : 0x03E0);
    const T max5 = V::Set16(31);
    const bool is565 = r.format == plat::kFormat565;
    for (; i + K / 2 <= r.n; i += K / 2) {
      const T d = V::Load(r.dst + 2 * i);
      const T s = V::Load(r.src + 2 * i);
      auto ch = [&](T dc, T sc, T m, int shift) {
        return V::Add16(dc, V::Srli16(V::Mul16(sc, V::Sub16(m, dc)), shift));
      };
      const T out = f.Join(ch(f.Red(d), f.Red(s), max5, 5),
                           ch(f.Green(d), f.Green(s), f.green, is565 ? 6 : 5),
                           ch(f.Blue(d), f.Blue(s), max5, 5));
      V::Store(r.dst + 2 * i, Select(V::CmpEq16(s, key), out, d));
    }
    ref::Screen(ScreenRow{r.format, r.dst + 2 * i, r.src + 2 * i, r.n - i});
  }

  static T AddFields(const Fields& f, T d, T s) {
    // Two fields add up to at most 126, so no lane overflows before the minimum is taken.
    const T max5 = V::Set16(31);
    return f.Join(V::Min16(V::Add16(f.Red(d), f.Red(s)), max5),
                  V::Min16(V::Add16(f.Green(d), f.Green(s)), f.green),
                  V::Min16(V::Add16(f.Blue(d), f.Blue(s)), max5));
  }

  static void Add(const AddRow& r) {
    const T all = V::Set8(0xFF);
    i32 i = 0;
    if (plat::BytesPerPixel(r.format) == 2) {
      const Fields f(r.format);
      // A mask byte of 255 widens to 0x00FF, so the comparison value is 0xFF and not 0xFFFF.
      const T all16 = V::Set16(0xFF);
      for (; i + K / 2 <= r.n; i += K / 2) {
        const T d = V::Load(r.dst + 2 * i);
        T out = AddFields(f, d, V::Load(r.src + 2 * i));
        if (r.mask) out = Select(V::CmpEq16(V::LoadBytesAs16(r.mask + i), all16), out, d);
        V::Store(r.dst + 2 * i, out);
      }
      // A null mask must be passed on as null, because the scalar loop tests the pointer to decide
      // whether a mask exists.
      ref::Add(
          AddRow{r.format, r.dst + 2 * i, r.src + 2 * i, r.mask ? r.mask + i : nullptr, r.n - i});
      return;
    }
    for (; i + K <= r.n; i += K) {
      const T d = V::Load(r.dst + i);
      T out = V::AddSat8(d, V::Load(r.src + i));
      // Here the mask advances with the colour bytes, one mask byte for each, unlike the per-pixel
      // mask above.
      if (r.mask) out = Select(V::CmpEq8(V::Load(r.mask + i), all), out, d);
      V::Store(r.dst + i, out);
    }
    ref::Add(AddRow{r.format, r.dst + i, r.src + i, r.mask ? r.mask + i : nullptr, r.n - i});
  }

  static void Brighten(const BrightenRow& r) {
    i32 i = 0;
    if (plat::BytesPerPixel(r.format) == 2) {
      const Fields f(r.format);
      // Taking the grey from Grey16, as the scalar version does, keeps its rounding the same for
      // the vector part and the tail.
      const T grey = V::Set16(static_cast<u16>(Grey16(r.format, r.add)));
      for (; i + K / 2 <= r.n; i += K / 2) {
        V::Store(r.dst + 2 * i, AddFields(f, V::Load(r.src + 2 * i), grey));
      }
      ref::Brighten(BrightenRow{r.format, r.dst + 2 * i, r.src + 2 * i, r.add, r.n - i});
      return;
    }
    const T add = V::Set8(r.add);
    for (; i + K <= r.n; i += K) V::Store(r.dst + i, V::AddSat8(V::Load(r.src + i), add));
    ref::Brighten(BrightenRow{r.format, r.dst + i, r.src + i, r.add, r.n - i});
  }
};

}  // namespace
}  // namespace colorops
