#pragma once
// Kernels written once over a vector type V (V128 for SSE2, V256 for AVX2), included by the
// translation unit of each instruction set. Everything here has internal linkage so that code
// compiled for AVX2 is never merged into code that runs on other processors.
//
// 16-bit lanes carry the byte arithmetic: every product and sum below stays under 65,536.
#include "engine/pixel/blit_kernels.h"

namespace blit {
namespace {

template <class V>
struct Kernels {
  using T = typename V::T;
  static constexpr i32 K = V::kBytes;

  // One half of a chunk in 16-bit lanes.
  template <Rule rule>
  static T MixLanes(T a, T b, T w) {
    const T c255 = V::Set16(255);
    if constexpr (rule == Rule::kGdi) {
      return V::Srli16(V::Add16(V::Add16(V::Mul16(a, V::Sub16(c255, w)), V::Mul16(b, w)), c255), 8);
    } else {
      return V::Srli16(V::Add16(V::Mul16(a, V::Sub16(c255, w)), V::Mul16(b, w)), 8);
    }
  }

  // kTable by multiply-high: for w ≤ 254, ⌊x × w / 255⌋ = (x × (257w + 1)) >> 16 for every
  // byte x; and 257w + 1 is w unpacked against itself, plus 1. Weight 255 (whose multiplier
  // would be 65,536) takes b, as the tables give.
  static T TableHalf(T x, T y, T m) {
    return V::Add16(V::Sub16(x, V::MulHi16(x, m)), V::MulHi16(y, m));
  }
  static T TableChunk(T a, T b, T w) {
    const T z = V::Zero();
    const T one = V::Set16(1);
    const T lo = TableHalf(V::Lo8(a, z), V::Lo8(b, z), V::Add16(V::Lo8(w, w), one));
    const T hi = TableHalf(V::Hi8(a, z), V::Hi8(b, z), V::Add16(V::Hi8(w, w), one));
    const T full = V::CmpEq8(w, V::Set8(0xFF));
    return V::Or(V::And(full, b), V::AndNot(full, V::Pack16(lo, hi)));
  }

  template <Rule rule>
  static T MixChunk(T a, T b, T w) {
    if constexpr (rule == Rule::kTable) return TableChunk(a, b, w);
    const T z = V::Zero();
    return V::Pack16(MixLanes<rule>(V::Lo8(a, z), V::Lo8(b, z), V::Lo8(w, z)),
                     MixLanes<rule>(V::Hi8(a, z), V::Hi8(b, z), V::Hi8(w, z)));
  }

  // Where a chunk's weights come from (see ByteRow).
  enum class Source { kBytes, kPixels4, kLevel };

  static Source SourceOf(const ByteRow& r) {
    if (r.w) return Source::kBytes;
    return r.pixelWeights ? Source::kPixels4 : Source::kLevel;
  }

  template <Source source>
  static T Weights(const ByteRow& r, i32 i, T level) {
    if constexpr (source == Source::kBytes) return V::Load(r.w + i);
    if constexpr (source == Source::kPixels4) return V::Spread4(r.pixelWeights + i / 4);
    return level;
  }

  // The bytes [from, to) of a row; from is a multiple of 4 (pixel weights stay aligned).
  static ByteRow Sub(const ByteRow& r, i32 from, i32 to, Rule rule, i32 group) {
    ByteRow s = r;
    s.dst += from;
    s.a += from;
    s.b += from;
    if (s.w) s.w += from;
    if (s.pixelWeights) s.pixelWeights += from / 4;
    s.n = to - from;
    s.rule = rule;
    s.group = group;
    return s;
  }

  // Whole chunks of [0, end) by `rule`; returns where the chunks stopped.
  // The table and GDI mixes give a exactly at weight 0 and b at 255, so a chunk of varying
  // weights that are all 0 or all 255 needs no arithmetic (a sprite's clear border and solid
  // middle).
  // The row is copied into a local first: stores through u8 pointers could otherwise alias its
  // fields and force them to be reloaded every chunk.
  template <Rule rule, Source source>
  static i32 Chunks(const ByteRow& row, i32 end) {
    const ByteRow r = row;
    constexpr bool kUniformShortcut =
        (rule == Rule::kTable || rule == Rule::kGdi) && source != Source::kLevel;
    constexpr u32 kFull = K == 32 ? 0xFFFFFFFFu : (1u << K) - 1;
    const T level = V::Set8(r.level);
    const bool inPlace = r.dst == r.a;
    i32 i = 0;
    for (; i + K <= end; i += K) {
      const T w = Weights<source>(r, i, level);
      if constexpr (kUniformShortcut) {
        if (V::MoveMask8(V::CmpEq8(w, V::Zero())) == kFull) {
          if (!inPlace) V::Store(r.dst + i, V::Load(r.a + i));
          continue;
        }
        if (V::MoveMask8(V::CmpEq8(w, V::Set8(0xFF))) == kFull) {
          V::Store(r.dst + i, V::Load(r.b + i));
          continue;
        }
      }
      V::Store(r.dst + i, MixChunk<rule>(V::Load(r.a + i), V::Load(r.b + i), w));
    }
    return i;
  }

  template <Rule rule>
  static i32 Chunks(const ByteRow& r, i32 end) {
    switch (SourceOf(r)) {
      case Source::kBytes:
        return Chunks<rule, Source::kBytes>(r, end);
      case Source::kPixels4:
        return Chunks<rule, Source::kPixels4>(r, end);
      default:
        return Chunks<rule, Source::kLevel>(r, end);
    }
  }

  // kMmxShortcut over whole chunks of [0, end); end is a multiple of 8.
  template <Source source>
  static i32 ShortcutChunks(const ByteRow& row, i32 end) {
    const ByteRow r = row;
    constexpr u32 kAllGroups = (1u << (K / 8)) - 1;
    const T level = V::Set8(r.level);
    i32 i = 0;
    for (; i + K <= end; i += K) {
      const T w = Weights<source>(r, i, level);
      const u32 keep = V::FullGroups(V::CmpEq8(w, V::Zero()));
      if (keep == kAllGroups) continue;
      const T b = V::Load(r.b + i);
      const u32 copy = V::FullGroups(V::CmpEq8(w, V::Set8(0xFF)));
      if (copy == kAllGroups) {
        V::Store(r.dst + i, b);
        continue;
      }
      T m = MixChunk<Rule::kMmx>(V::Load(r.a + i), b, w);
      if (keep | copy) {
        const T keepMask = V::GroupMask(keep);
        const T copyMask = V::GroupMask(copy);
        const T d = V::Load(r.dst + i);
        m = V::Or(V::AndNot(V::Or(keepMask, copyMask), m),
                  V::Or(V::And(keepMask, d), V::And(copyMask, b)));
      }
      V::Store(r.dst + i, m);
    }
    return i;
  }

  static i32 ShortcutChunks(const ByteRow& r, i32 end) {
    switch (SourceOf(r)) {
      case Source::kBytes:
        return ShortcutChunks<Source::kBytes>(r, end);
      case Source::kPixels4:
        return ShortcutChunks<Source::kPixels4>(r, end);
      default:
        return ShortcutChunks<Source::kLevel>(r, end);
    }
  }

  static void MixBytes(const ByteRow& r) {
    switch (r.rule) {
      case Rule::kTable: {
        const i32 i = Chunks<Rule::kTable>(r, r.n);
        ref::MixBytes(Sub(r, i, r.n, r.rule, r.group));
        return;
      }
      case Rule::kGdi: {
        const i32 i = Chunks<Rule::kGdi>(r, r.n);
        ref::MixBytes(Sub(r, i, r.n, r.rule, r.group));
        return;
      }
      case Rule::kMmx: {
        const i32 whole = r.n - r.n % r.group;
        const i32 i = Chunks<Rule::kMmx>(r, whole);
        ref::MixBytes(Sub(r, i, whole, Rule::kMmx, 1));
        ref::MixBytes(Sub(r, whole, r.n, Rule::kTable, 0));
        return;
      }
      case Rule::kMmxShortcut: {
        const i32 whole = r.n - r.n % 8;
        const i32 i = ShortcutChunks(r, whole);
        ref::MixBytes(Sub(r, i, r.n, Rule::kMmxShortcut, 8));
        return;
      }
    }
  }

  static void Mix16(const Row16& row) {
    if (row.format == 565) {
      Mix16As<true>(row);
    } else {
      Mix16As<false>(row);
    }
  }

  // The format known when compiled: the shifts take immediate counts, and 565's red needs no
  // mask.
  template <bool k565>
  static void Mix16As(const Row16& row) {
    const Row16 r = row;
    constexpr i32 P = K / 2;  // pixels a chunk
    constexpr int kRedShift = k565 ? 11 : 10;
    const T mask5 = V::Set16(0x1F);
    const T maskG = V::Set16(k565 ? 0x7E0 : 0x3E0);  // green in place
    const T level = V::Set16(static_cast<u16>(r.level));
    const T fields = V::Set16(k565 ? 0xFFFF : 0x7FFF);
    constexpr u32 kFull = K == 32 ? 0xFFFFFFFFu : (1u << K) - 1;
    i32 i = 0;
    for (; i + P <= r.n; i += P) {
      T w = level;
      if (r.w) {
        w = V::LoadBytesAs16(r.w + i);
        // Weight 0 leaves a's fields and a bumped 255 (256) takes b's, with nothing to mix.
        if (V::MoveMask8(V::CmpEq16(w, V::Zero())) == kFull) {
          V::Store(r.dst + 2 * i, V::And(V::Load(r.a + 2 * i), fields));
          continue;
        }
        if (r.bump && V::MoveMask8(V::CmpEq16(w, V::Set16(255))) == kFull) {
          V::Store(r.dst + 2 * i, V::And(V::Load(r.b + 2 * i), fields));
          continue;
        }
        if (r.bump) {
          const T isZero = V::CmpEq16(w, V::Zero());
          w = V::Sub16(w, V::AndNot(isZero, V::Set16(0xFFFF)));
        }
      }
      const T a = V::Load(r.a + 2 * i);
      const T b = V::Load(r.b + 2 * i);
      // (f_a × (256 − w) + f_b × w) >> 8 is f_a + ⌊(f_b − f_a) × w / 256⌋, and that step is the
      // signed high half of ((f_b − f_a) << 8) × w: one multiply a field (green, whose
      // difference in place is already shifted by 5, takes w << 3). Each field stays in its
      // range, so the steps are added to a's fields in place.
      T redB = V::template SrliImm16<kRedShift>(b), redA = V::template SrliImm16<kRedShift>(a);
      if constexpr (!k565) {
        redB = V::And(redB, mask5);
        redA = V::And(redA, mask5);
      }
      const T red = V::MulHiSigned16(V::template SlliImm16<8>(V::Sub16(redB, redA)), w);
      const T green = V::MulHiSigned16(V::Sub16(V::And(b, maskG), V::And(a, maskG)),
                                       V::template SlliImm16<3>(w));
      const T blue = V::MulHiSigned16(
          V::template SlliImm16<8>(V::Sub16(V::And(b, mask5), V::And(a, mask5))), w);
      const T steps = V::Add16(
          V::Add16(V::template SlliImm16<kRedShift>(red), V::template SlliImm16<5>(green)), blue);
      V::Store(r.dst + 2 * i, V::Add16(k565 ? a : V::And(a, fields), steps));
    }
    Row16 rest = r;
    rest.dst += 2 * i;
    rest.a += 2 * i;
    rest.b += 2 * i;
    if (rest.w) rest.w += i;
    rest.n -= i;
    ref::Mix16(rest);
  }
};

}  // namespace
}  // namespace blit
