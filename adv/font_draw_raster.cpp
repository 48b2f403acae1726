// The rasterisers that draw onto surfaces and layers, written once over the pixel formats of
// adv/glyph_pixel.h.
#include <algorithm>
#include <cstring>

#include "adv/font_draw.h"
#include "adv/glyph_pixel.h"

namespace {

using glyph::Rgb;

// The part of a character's box (2w × h pixels at (x, y)) that lies inside the target, with
// room for the supersampled samples and their neighbours inside the work images.
struct Box {
  // Both ranges are half open and count from the box's own corner: pixel (i, j) is drawn for i0 <=
  // i < i1 and j0 <= j < j1.
  i32 i0, i1, j0, j1;
};

// Box pixel i falls on target column x + i, so i starts at -x when the box hangs over the left
// edge and stops at width - x on the right. With x = -3, boxW = 24 and a target 640 wide, i runs
// from 3 to 23. A box wholly outside gets i1 <= i0 or j1 <= j0, and the callers' loops do nothing.
Box ClipBox(const plat::PixelMap& target, i32 x, i32 y, i32 boxW, i32 boxH, i32 maxW, i32 maxH) {
  return {std::max(0, -x), std::min({boxW, maxW, target.width - x}), std::max(0, -y),
          std::min({boxH, maxH, target.height - y})};
}

Rgb ToRgb(const std::array<i32, 3>& c) { return {c[0], c[1], c[2]}; }

glyph::Samples SamplesOf(const CFontDraw::WorkImage& w) { return {w.pixels, w.context.map.pitch}; }

template <typename F>
u8* PixelAt(const plat::PixelMap& map, i32 x, i32 y) {
  // x may be negative: the opaque rasterisers ask for the box's left edge and then add i * kBytes
  // from b.i0 on, which brings the address back into the row.
  return map.Row(y) + static_cast<std::ptrdiff_t>(x) * F::kBytes;
}

u8* AlphaAt(const FontTarget& t, i32 x, i32 y) {
  // The alpha plane has one byte per pixel and a pitch of its own, separate from the colour
  // pixels.
  return t.alpha + static_cast<std::ptrdiff_t>(y) * t.alphaPitch + x;
}

// Text of opacity s over a layer pixel: the new alpha is s plus what remains of the old one,
// and the colour is the mix of both weighted by those two parts.
template <typename F>
void Composite(u8* pixel, u8* alpha, const Rgb& text, i32 s) {
  // s must be above 0, or a would be 0 over an empty pixel and the divisions below would fail; the
  // callers skip pixels without coverage. t is at most 255 - s, so a fits in a byte. Old alpha 100
  // under s = 127 gives t = 128 * 100 / 255 = 50 and a = 177; old alpha 0 gives t = 0 and the
  // plain text colour.
  const i32 t = ((255 - s) * *alpha) / 255;
  const i32 a = t + s;
  const Rgb old = F::Widen(F::Load(pixel));
  const Rgb mixed{(old.r * t + text.r * s) / a, (old.g * t + text.g * s) / a,
                  (old.b * t + text.b * s) / a};
  F::Store(pixel, F::Narrow(mixed));
  *alpha = static_cast<u8>(a);
}

// The 2 × 2 average of the colour buffer for box pixel (i, j).
template <typename F>
u32 Average(const plat::PixelMap& cb, i32 i, i32 j) {
  // The colour buffer starts at the box's corner, without the margin of 8 samples that the work
  // images have, so box pixel (3, 1) averages columns 6 and 7 of rows 2 and 3.
  const u8* top = PixelAt<F>(cb, 2 * i, 2 * j);
  const u8* bottom = PixelAt<F>(cb, 2 * i, 2 * j + 1);
  return F::Average4(F::Load(top), F::Load(top + F::kBytes), F::Load(bottom),
                     F::Load(bottom + F::kBytes));
}

// Samples of the supersampled box stay 2 samples clear of the work images' edges.
constexpr i32 kMaxBoxW = (CFontDraw::kWorkWidth - 10) / 2;
// The text starts at sample 8, so the box ends at 8 + 2 * kMaxBoxH, at most kWorkHeight - 2; a
// change of that margin must change the 10 here too.
constexpr i32 kMaxBoxH = (CFontDraw::kWorkHeight - 10) / 2;

}  // namespace

// Draws the text into work image 0 at twice the size, 4w × 2h samples behind a margin of 8, and
// blends the text colour into the target by the coverage found around each 2 × 2 block. The margin
// is cleared along with the box because the coverage also reads neighbouring samples.
template <typename F>
bool CFontDraw::SmoothOpaque(const FontTarget& target, const char* text) {
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  const u32 colour = F::PlainColour(ToRgb(saved.color));
  ClearWork(0, 2 * h + 16, 4 * w + 16);
  plat::TextOutA(&m_Work[0].context, 8, 8, text, static_cast<i32>(std::strlen(text)));
  const glyph::Samples s = SamplesOf(m_Work[0]);
  const Box b = ClipBox(target.pixels, x, y, 2 * w, h, kMaxBoxW, kMaxBoxH);
  for (i32 j = b.j0; j < b.j1; ++j) {
    u8* row = PixelAt<F>(target.pixels, x, y + j);
    for (i32 i = b.i0; i < b.i1; ++i) {
      const i32 a = glyph::Coverage16(s, 8 + 2 * i, 8 + 2 * j);
      // Pixels the text does not touch are left unread and unwritten.
      if (a == 0) continue;
      u8* p = row + i * F::kBytes;
      F::Store(p, F::Blend16(F::Load(p), colour, a));
    }
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// Colours the supersampled box in the colour buffer, sample by sample, from the text already drawn
// in work image 0; the callers reduce it to pixels with Average. The colour buffer must exist and
// have the target's format, since samples are loaded and stored as F in both. With writeMask, work
// image 1 records which samples belong to the glyph or its rings.
template <typename F>
void CFontDraw::OutlineStage1(const FontTarget& target, i32 w, i32 h,
                              const std::array<i32, 3>& colour, bool keepBackground,
                              bool writeMask) {
  const i32 x = m_Pos[0], y = m_Pos[1];
  const u32 text = F::OutlineColour(ToRgb(colour));
  const u32 grey = F::Grey();
  const glyph::Samples s = SamplesOf(m_Work[0]);
  const plat::PixelMap cb = ColourMap();
  const plat::PixelMap& tp = target.pixels;
  // The mask's border is cleared too: the coverage of the box's edge samples reads it.
  if (writeMask) ClearWork(1, 2 * h + 16, 4 * w + 16);
  // These are the limits the callers give ClipBox, doubled, so Average reads only samples written
  // here. The box is not clipped to the target, which is why the background is tested sample by
  // sample.
  const i32 uEnd = std::min(4 * w, 2 * kMaxBoxW), vEnd = std::min(2 * h, 2 * kMaxBoxH);
  for (i32 v = 0; v < vEnd; ++v) {
    u8* out = PixelAt<F>(cb, 0, v);
    u8* mask = m_Work[1].pixels + static_cast<std::ptrdiff_t>(8 + v) * m_Work[1].context.map.pitch;
    const i32 ty = y + v / 2;
    for (i32 u = 0; u < uEnd; ++u, out += F::kBytes) {
      const glyph::Ring ring = glyph::RingOf(s, 8 + u, 8 + v);
      u32 value = 0;
      // The second ring keeps the value 0 set above.
      switch (ring) {
        case glyph::Ring::kGlyph:
          value = text;
          break;
        case glyph::Ring::kRing1:
          value = grey;
          break;
        case glyph::Ring::kRing2:
          break;
        case glyph::Ring::kOutside:
          // Without the background an outside sample is 0, the same as the second ring, so
          // averages at the outline's edge take no colour from the layer.
          if (keepBackground) {
            // Two samples share each target pixel: with x = 20, u = 6 and u = 7 both give tx = 23.
            // A pixel outside the text is thus the average of four copies of itself.
            const i32 tx = x + u / 2;
            if (tx >= 0 && tx < tp.width && ty >= 0 && ty < tp.height) {
              value = F::Load(PixelAt<F>(tp, tx, ty));
            }
          }
          break;
      }
      F::Store(out, value);
      // The mask has the work image's layout, three bytes per sample and the margin of 8, so that
      // Samples can read it like drawn text; one byte of the three is set.
      if (writeMask) mask[3 * (8 + u)] = ring == glyph::Ring::kOutside ? 0 : 1;
    }
  }
}

template <typename F>
bool CFontDraw::SmoothOutlineOpaque(const FontTarget& target, const char* text) {
  // Without a colour buffer in the target's format nothing is drawn, yet the result is true. The
  // test comes before BeginGlyph because a return after it would miss EndGlyph.
  if (m_ColorBuffer.Empty() || m_ColorBuffer.Map().format != target.pixels.format) return true;
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  ClearWork(0, 2 * h + 16, 4 * w + 16);
  plat::TextOutA(&m_Work[0].context, 8, 8, text, static_cast<i32>(std::strlen(text)));
  OutlineStage1<F>(target, w, h, saved.color, true, false);
  const plat::PixelMap cb = ColourMap();
  const Box b = ClipBox(target.pixels, x, y, 2 * w, h, kMaxBoxW, kMaxBoxH);
  // Every pixel of the clipped box is stored, the background included. Stage 1 has read that
  // background by now, so it must stay a separate pass before this one.
  for (i32 j = b.j0; j < b.j1; ++j) {
    u8* row = PixelAt<F>(target.pixels, x, y + j);
    for (i32 i = b.i0; i < b.i1; ++i) F::Store(row + i * F::kBytes, Average<F>(cb, i, j));
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// Draws hard-edged text at its real size, one sample per pixel, and makes the pixels it hits
// opaque; the rest of the layer keeps its colour and alpha.
template <typename F>
bool CFontDraw::LayerPlain(const FontTarget& target, const char* text) {
  const SavedState saved = BeginGlyph(false);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  const u32 colour = F::PlainColour(ToRgb(saved.color));
  ClearWork(0, h + 8, 2 * w + 8);
  plat::TextOutA(&m_Work[0].context, 4, 4, text, static_cast<i32>(std::strlen(text)));
  const glyph::Samples s = SamplesOf(m_Work[0]);
  // The text starts at sample 4 and no neighbours are read, so the box may run to the work image's
  // last sample: 4 + i is at most kWorkWidth - 1.
  const Box b = ClipBox(target.pixels, x, y, 2 * w, h, kWorkWidth - 4, kWorkHeight - 4);
  for (i32 j = b.j0; j < b.j1; ++j) {
    for (i32 i = b.i0; i < b.i1; ++i) {
      if (!s(4 + i, 4 + j)) continue;
      F::Store(PixelAt<F>(target.pixels, x + i, y + j), colour);
      *AlphaAt(target, x + i, y + j) = 255;
    }
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// Works like SmoothOpaque, but composites onto a layer with alpha; kEightLevels chooses how finely
// the coverage is graded.
template <typename F, bool kEightLevels>
bool CFontDraw::LayerSmooth(const FontTarget& target, const char* text) {
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  const Rgb colour = ToRgb(saved.color);
  ClearWork(0, 2 * h + 16, 4 * w + 16);
  plat::TextOutA(&m_Work[0].context, 8, 8, text, static_cast<i32>(std::strlen(text)));
  const glyph::Samples s = SamplesOf(m_Work[0]);
  const Box b = ClipBox(target.pixels, x, y, 2 * w, h, kMaxBoxW, kMaxBoxH);
  for (i32 j = b.j0; j < b.j1; ++j) {
    for (i32 i = b.i0; i < b.i1; ++i) {
      const i32 a = kEightLevels ? glyph::Coverage8(s, 8 + 2 * i, 8 + 2 * j)
                                 : glyph::Coverage16(s, 8 + 2 * i, 8 + 2 * j);
      if (a == 0) continue;
      // Scales the coverage to 0..255: 3 of 8 gives 765 >> 3 = 95, 5 of 16 gives 1275 >> 4 = 79,
      // and full coverage gives 255 in both cases.
      const i32 opacity = (a * 255) >> (kEightLevels ? 3 : 4);
      Composite<F>(PixelAt<F>(target.pixels, x + i, y + j), AlphaAt(target, x + i, y + j), colour,
                   opacity);
    }
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// Outlined text for a layer: stage 1 leaves the colours in the colour buffer and the shape, rings
// included, in work image 1. The shape decides the opacity and the colour buffer only the colour,
// so the layer's old pixels enter through Composite alone, or not at all when kSmooth is false.
template <typename F, bool kSmooth>
bool CFontDraw::LayerOutline(const FontTarget& target, const char* text) {
  if (m_ColorBuffer.Empty() || m_ColorBuffer.Map().format != target.pixels.format) return true;
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  ClearWork(0, 2 * h + 16, 4 * w + 16);
  plat::TextOutA(&m_Work[0].context, 8, 8, text, static_cast<i32>(std::strlen(text)));
  OutlineStage1<F>(target, w, h, saved.color, false, true);
  const plat::PixelMap cb = ColourMap();
  const glyph::Samples mask = SamplesOf(m_Work[1]);
  const Box b = ClipBox(target.pixels, x, y, 2 * w, h, kMaxBoxW, kMaxBoxH);
  for (i32 j = b.j0; j < b.j1; ++j) {
    for (i32 i = b.i0; i < b.i1; ++i) {
      u8* pixel = PixelAt<F>(target.pixels, x + i, y + j);
      u8* alpha = AlphaAt(target, x + i, y + j);
      if constexpr (kSmooth) {
        const i32 a = glyph::Coverage8(mask, 8 + 2 * i, 8 + 2 * j);
        if (a == 0) continue;
        Composite<F>(pixel, alpha, F::Widen(Average<F>(cb, i, j)), (a * 255) >> 3);
      } else {
        // The top left sample of the 2 × 2 block alone decides whether the pixel is drawn, though
        // its colour is still the average of all four.
        if (!mask(8 + 2 * i, 8 + 2 * j)) continue;
        F::Store(pixel, Average<F>(cb, i, j));
        *alpha = 255;
      }
    }
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// clang-format off
bool CFontDraw::DrawSmooth555(const FontTarget& t, const char* s) { return SmoothOpaque<glyph::Fmt555>(t, s); }
// The format is fixed by the function chosen and not tested here against the target, so the caller
// must pick the one that matches: F::kBytes sets the step from pixel to pixel.
bool CFontDraw::DrawSmooth565(const FontTarget& t, const char* s) { return SmoothOpaque<glyph::Fmt565>(t, s); }
bool CFontDraw::DrawSmooth888(const FontTarget& t, const char* s) { return SmoothOpaque<glyph::Fmt888>(t, s); }
bool CFontDraw::DrawSmooth8888(const FontTarget& t, const char* s) { return SmoothOpaque<glyph::Fmt8888>(t, s); }
bool CFontDraw::DrawSmoothOutline555(const FontTarget& t, const char* s) { return SmoothOutlineOpaque<glyph::Fmt555>(t, s); }
bool CFontDraw::DrawSmoothOutline565(const FontTarget& t, const char* s) { return SmoothOutlineOpaque<glyph::Fmt565>(t, s); }
bool CFontDraw::DrawSmoothOutline888(const FontTarget& t, const char* s) { return SmoothOutlineOpaque<glyph::Fmt888>(t, s); }
bool CFontDraw::DrawSmoothOutline8888(const FontTarget& t, const char* s) { return SmoothOutlineOpaque<glyph::Fmt8888>(t, s); }
bool CFontDraw::DrawLayerPlain555(const FontTarget& t, const char* s) { return LayerPlain<glyph::Fmt555>(t, s); }
bool CFontDraw::DrawLayerPlain565(const FontTarget& t, const char* s) { return LayerPlain<glyph::Fmt565>(t, s); }
bool CFontDraw::DrawLayerPlain888(const FontTarget& t, const char* s) { return LayerPlain<glyph::Fmt888>(t, s); }
bool CFontDraw::DrawLayerPlain8888(const FontTarget& t, const char* s) { return LayerPlain<glyph::Fmt8888>(t, s); }
// This one grades coverage in eight levels; DrawLayerSmooth888 draws the same pixel format with
// sixteen.
bool CFontDraw::DrawLayerSmoothDIB(const FontTarget& t, const char* s) { return LayerSmooth<glyph::Fmt888, true>(t, s); }
bool CFontDraw::DrawLayerSmooth555(const FontTarget& t, const char* s) { return LayerSmooth<glyph::Fmt555, false>(t, s); }
bool CFontDraw::DrawLayerSmooth565(const FontTarget& t, const char* s) { return LayerSmooth<glyph::Fmt565, false>(t, s); }
bool CFontDraw::DrawLayerSmooth888(const FontTarget& t, const char* s) { return LayerSmooth<glyph::Fmt888, false>(t, s); }
bool CFontDraw::DrawLayerSmooth8888(const FontTarget& t, const char* s) { return LayerSmooth<glyph::Fmt8888, false>(t, s); }
bool CFontDraw::DrawLayerOutline555(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt555, false>(t, s); }
bool CFontDraw::DrawLayerOutline565(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt565, false>(t, s); }
bool CFontDraw::DrawLayerOutline888(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt888, false>(t, s); }
bool CFontDraw::DrawLayerOutline8888(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt8888, false>(t, s); }
bool CFontDraw::DrawLayerSmoothOutline555(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt555, true>(t, s); }
bool CFontDraw::DrawLayerSmoothOutline565(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt565, true>(t, s); }
bool CFontDraw::DrawLayerSmoothOutline888(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt888, true>(t, s); }
bool CFontDraw::DrawLayerSmoothOutline8888(const FontTarget& t, const char* s) { return LayerOutline<glyph::Fmt8888, true>(t, s); }
// clang-format on
