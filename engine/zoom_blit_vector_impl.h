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

#include "engine/zoom_blit.h"
#include "platform/surface.h"

namespace zoom {
namespace {

template <class V>
struct ZoomKernels {
  using T = typename V::T;
  static constexpr i32 P = V::kBytes / 4;  // pixels a step

  static T Div255(T x) {
    return V::Srli16(V::Add16(V::Add16(x, V::Set16(1)), V::Srli16(x, 8)), 8);
  }
  static T Mul(T a, T b) { return Div255(V::Mul16(a, b)); }

  static T LoadWords(const u32* w) { return V::Load(reinterpret_cast<const u8*>(w)); }

  static u32 Word(const u8* p, int bpp) {
    u32 v = 0;
    std::memcpy(&v, p, bpp);
    return v;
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

  static void Blend(const Row& r) {
    const int bpp = r.format == plat::kFormat8888 ? 4 : 3;
    alignas(32) u32 w00[P], w01[P], w10[P], w11[P], wd[P], out[P], smp[P];
    alignas(32) u8 fx[4 * P];
    bool lit[P];
    const T fy = V::Set16(r.fy);
    const T z = V::Zero();
    i32 i = 0;
    for (; i + P <= r.n; i += P) {
      bool any = false;
      for (i32 k = 0; k < P; ++k) {
        const i32 q = r.q[i + k];
        const u32 a = r.alpha0[q];
        lit[k] = a != 0;
        any |= lit[k];
        const u8* p0 = r.row0 + q * bpp;
        const u8* p1 = r.row1 + q * bpp;
        w00[k] = (Word(p0, 3)) | a << 24;
        w01[k] = (Word(p0 + bpp, 3)) | a << 24;
        w10[k] = (Word(p1, 3)) | u32{r.alpha1[q]} << 24;
        w11[k] = (Word(p1 + bpp, 3)) | u32{r.alpha1[q + 1]} << 24;
        wd[k] = Word(r.dst + (i + k) * bpp, bpp);
        std::memset(fx + 4 * k, r.fx[i + k], 4);
      }
      if (!any) continue;
      const T a00 = LoadWords(w00), a01 = LoadWords(w01), a10 = LoadWords(w10);
      const T a11 = LoadWords(w11), d = LoadWords(wd);
      const T f = V::Load(fx);
      T sLo, sHi, mLo, mHi;
      Half(V::Lo8(a00, z), V::Lo8(a01, z), V::Lo8(a10, z), V::Lo8(a11, z), V::Lo8(d, z),
           V::Lo8(f, z), fy, &sLo, &mLo);
      Half(V::Hi8(a00, z), V::Hi8(a01, z), V::Hi8(a10, z), V::Hi8(a11, z), V::Hi8(d, z),
           V::Hi8(f, z), fy, &sHi, &mHi);
      V::Store(reinterpret_cast<u8*>(out), V::Pack16(mLo, mHi));
      V::Store(reinterpret_cast<u8*>(smp), V::Pack16(sLo, sHi));
      for (i32 k = 0; k < P; ++k) {
        if (!lit[k]) continue;
        // The colour bytes change; an 8888 pixel keeps its fourth byte.
        const u32 pixel = (out[k] & 0x00FFFFFF) | (wd[k] & 0xFF000000);
        std::memcpy(r.dst + (i + k) * bpp, &pixel, bpp);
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
