#pragma once
// The zoomed alpha blit of the 24- and 32-bit formats written once over a vector type V (V128
// for SSE2, V256 for AVX2), included by the translation unit of each instruction set; internal
// linkage keeps AVX2 code out of other translation units.
//
// Each pixel takes four 16-bit lanes: its three colour bytes and, in the fourth, the alpha
// (the pixel's own alpha twice on the top row, the plane's bytes on the row below), so that one
// bilinear sample gives the colours and the blended alpha A′ together. Every table lookup
// ⌊x × y / 255⌋ becomes (x × y + 1 + ((x × y) >> 8)) >> 8, exact for x × y ≤ 65,025.
#include <cstring>
#include <type_traits>

#include "engine/pixel/zoom_blit.h"
#include "platform/surface.h"

namespace zoom {
namespace {

template <class V>
struct ZoomKernels {
  using T = typename V::T;
  static constexpr i32 P = V::kBytes / 4;  // pixels a step

  static T Div255(T x) { return V::Srli16(V::Add16(V::Add16(x, V::Set16(1)), V::Srli16(x, 8)), 8); }
  static T Mul(T a, T b) { return Div255(V::Mul16(a, b)); }

  static T LoadWords(const u32* w) { return V::Load(reinterpret_cast<const u8*>(w)); }

  // The three colour bytes of a pixel, read as one word. A 24-bit pixel's word takes one byte
  // beyond it: the next pixel, the row's padding or the spare rows below the picture.
  static u32 Colour(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v & 0x00FFFFFF;
  }
  template <int B>
  static void StorePixel(u8* p, u32 v) {
    if constexpr (B == 4) {
      std::memcpy(p, &v, 4);
    } else {
      p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8), p[2] = static_cast<u8>(v >> 16);
    }
  }

  // One half of a step (P / 2 pixels) in 16-bit lanes: the sample and the blended pixel.
  static void Half(T p00, T p01, T p10, T p11, T d, T fx, T fy, T* sample, T* mixed) {
    const T c255 = V::Set16(255);
    const T fxInv = V::Sub16(c255, fx);
    const T fyInv = V::Sub16(c255, fy);
    const T s0 = V::Add16(Mul(p00, fxInv), Mul(p01, fx));
    const T s1 = V::Add16(Mul(p10, fxInv), Mul(p11, fx));
    const T s = V::Add16(Mul(s0, fyInv), Mul(s1, fy));
    const T alpha = V::BroadcastLane3(s);
    *sample = s;
    *mixed = V::Add16(V::Sub16(d, Mul(d, alpha)), Mul(s, alpha));
  }

  static void Exact(T p00, T d, T* sample, T* mixed) {
    const T alpha = V::BroadcastLane3(p00);
    *sample = p00;
    *mixed = V::Add16(V::Sub16(d, Mul(d, alpha)), Mul(p00, alpha));
  }

  // The P bytes at p as one integer: a step's fractions or alphas tested at once.
  using StepBytes = std::conditional_t<P == 8, u64, u32>;
  static StepBytes Step(const u8* p) {
    StepBytes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
  }

  static bool NoFraction(const u8* fx) { return Step(fx) == 0; }

  static void Blend(const Row& r) {
    if (r.format == plat::kFormat8888) return BlendAs<4>(r);
    BlendAs<3>(r);
  }

  // The four corner words of a step: colour bytes with the alpha in the fourth byte.
  struct Corners {
    T a00, a01, a10, a11;
  };

  // Columns q0, q0 + 1, ... (a zoom near 100 %): the words are read straight from the rows.
  static Corners ContiguousCorners(const Row& r, i32 q0) {
    const T low3 = V::Set32(0x00FFFFFF);
    auto colour = [&](const u8* p) { return V::And(V::Load(p), low3); };
    const T top = V::ExpandAlpha(r.alpha0 + q0);
    return Corners{V::Or(colour(r.row0 + 4 * q0), top), V::Or(colour(r.row0 + 4 * q0 + 4), top),
                   V::Or(colour(r.row1 + 4 * q0), V::ExpandAlpha(r.alpha1 + q0)),
                   V::Or(colour(r.row1 + 4 * q0 + 4), V::ExpandAlpha(r.alpha1 + q0 + 1))};
  }

  // Any other columns: the words are gathered one pixel at a time.
  template <int bpp>
  static Corners GatheredCorners(const Row& r, i32 i) {
    alignas(32) u32 w00[P], w01[P], w10[P], w11[P];
    for (i32 k = 0; k < P; ++k) {
      const i32 q = r.q[i + k];
      const u32 a = r.alpha0[q];
      const u8* p0 = r.row0 + q * bpp;
      const u8* p1 = r.row1 + q * bpp;
      w00[k] = Colour(p0) | a << 24;
      w01[k] = Colour(p0 + bpp) | a << 24;
      w10[k] = Colour(p1) | u32{r.alpha1[q]} << 24;
      w11[k] = Colour(p1 + bpp) | u32{r.alpha1[q + 1]} << 24;
    }
    return Corners{LoadWords(w00), LoadWords(w01), LoadWords(w10), LoadWords(w11)};
  }

  static bool NoneLit(const u8* alpha) { return Step(alpha) == 0; }
  static bool AllOpaque(const u8* alpha) { return Step(alpha) == static_cast<StepBytes>(~0ull); }

  static bool AnyLit(const Row& r, i32 i) {
    for (i32 k = 0; k < P; ++k) {
      if (r.alpha0[r.q[i + k]]) return true;
    }
    return false;
  }

  template <int bpp>
  static void BlendAs(const Row& r) {
    alignas(32) u32 wd[P], out[P], smp[P];
    const T fy = V::Set16(r.fy);
    const T z = V::Zero();
    const T top = V::Set32(0xFF000000);
    i32 i = 0;
    for (; i + P <= r.n; i += P) {
      const i32 q0 = r.q[i];
      const bool contiguous = bpp == 4 && r.q[i + P - 1] - q0 == P - 1;
      if (contiguous ? NoneLit(r.alpha0 + q0) : !AnyLit(r, i)) continue;
      const bool exact = r.fy == 0 && NoFraction(r.fx + i);
      if (contiguous && exact && AllOpaque(r.alpha0 + q0)) {
        // Opaque on the source's own pixels: the colour bytes are the source's (x − ⌊x × 255 /
        // 255⌋ + ⌊s × 255 / 255⌋ = s), the fourth bytes stay, and the destination's alpha
        // saturates.
        const T colour = V::AndNot(top, V::Load(r.row0 + 4 * q0));
        V::Store(r.dst + 4 * i, V::Or(colour, V::And(top, V::Load(r.dst + 4 * i))));
        if (r.dstAlpha) std::memset(r.dstAlpha + i, 255, P);
        continue;
      }
      const Corners c = contiguous ? ContiguousCorners(r, q0) : GatheredCorners<bpp>(r, i);
      T d;
      if constexpr (bpp == 4) {
        d = V::Load(r.dst + 4 * i);
      } else {
        for (i32 k = 0; k < P; ++k) {
          const u8* p = r.dst + 3 * (i + k);
          wd[k] = p[0] | u32{p[1]} << 8 | u32{p[2]} << 16;
        }
        d = LoadWords(wd);
      }
      T sLo, sHi, mLo, mHi;
      if (exact) {
        // On the source's own pixels the sample is the top-left corner exactly
        // (⌊x × 255 / 255⌋ = x, ⌊x × 0 / 255⌋ = 0), its alpha the pixel's own.
        Exact(V::Lo8(c.a00, z), V::Lo8(d, z), &sLo, &mLo);
        Exact(V::Hi8(c.a00, z), V::Hi8(d, z), &sHi, &mHi);
      } else {
        const T f = V::SpreadBytes4(r.fx + i);
        Half(V::Lo8(c.a00, z), V::Lo8(c.a01, z), V::Lo8(c.a10, z), V::Lo8(c.a11, z), V::Lo8(d, z),
             V::Lo8(f, z), fy, &sLo, &mLo);
        Half(V::Hi8(c.a00, z), V::Hi8(c.a01, z), V::Hi8(c.a10, z), V::Hi8(c.a11, z), V::Hi8(d, z),
             V::Hi8(f, z), fy, &sHi, &mHi);
      }
      const T mixed = V::Pack16(mLo, mHi);
      const T sample = V::Pack16(sLo, sHi);
      if constexpr (bpp == 4) {
        // The colour bytes change where the pixel's own alpha is not 0; the fourth byte stays.
        const T unlit = V::CmpEq32(V::And(c.a00, top), z);
        const T blended = V::Or(V::AndNot(top, mixed), V::And(top, d));
        V::Store(r.dst + 4 * i, V::Or(V::And(unlit, d), V::AndNot(unlit, blended)));
        if (r.dstAlpha) {
          // The destination's alpha gains A′ with saturation, worked in the fourth bytes.
          const T old = V::ExpandAlpha(r.dstAlpha + i);
          const T gained = V::AddSat8(old, V::And(sample, top));
          V::StoreTopBytes(r.dstAlpha + i, V::Or(V::And(unlit, old), V::AndNot(unlit, gained)));
        }
        continue;
      }
      V::Store(reinterpret_cast<u8*>(out), mixed);
      V::Store(reinterpret_cast<u8*>(smp), sample);
      for (i32 k = 0; k < P; ++k) {
        if (!r.alpha0[r.q[i + k]]) continue;
        StorePixel<3>(r.dst + 3 * (i + k), out[k]);
        if (r.dstAlpha) {
          u8& da = r.dstAlpha[i + k];
          const u32 sum = da + (smp[k] >> 24);
          da = static_cast<u8>(sum > 255 ? 255 : sum);
        }
      }
    }
    Row rest = r;
    rest.dst += i * bpp;
    if (rest.dstAlpha) rest.dstAlpha += i;
    rest.q += i;
    rest.fx += i;
    rest.n -= i;
    ref::Blend(rest);
  }
};

}  // namespace
}  // namespace zoom
