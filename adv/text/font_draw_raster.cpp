// The rasterisers that draw onto surfaces and layers, written once over the pixel formats of
// adv/glyph_pixel.h.
#include <algorithm>
#include <cstring>

#include "adv/text/font_draw.h"
#include "adv/text/glyph_pixel.h"

namespace {

using glyph::Rgb;

// The part of a character's box (2w × h pixels at (x, y)) that lies inside the target, with
// room for the supersampled samples and their neighbours inside the work images.
struct Box {
  i32 i0, i1, j0, j1;
};

Box ClipBox(const plat::PixelMap& target, i32 x, i32 y, i32 boxW, i32 boxH, i32 maxW, i32 maxH) {
  return {std::max(0, -x), std::min({boxW, maxW, target.width - x}), std::max(0, -y),
          std::min({boxH, maxH, target.height - y})};
}

// Keeps only the pixels i whose samples from + 2i (and from + 2i + 1 when `block`) can meet
// samples in [lo, hi): beyond those nothing the glyph drew can reach.
void LimitTo(i32 lo, i32 hi, i32 from, bool block, i32* i0, i32* i1) {
  const i32 first = (lo - from - (block ? 1 : 0) + 1) >> 1;
  const i32 last = (hi - 1 - from) >> 1;
  *i0 = std::max(*i0, first);
  *i1 = std::min(*i1, last + 1);
}

// The box limited to the pixels whose samples lie within `reach` of the glyph's box.
Box Near(Box b, const RECT& glyph, i32 reach, i32 from, i32 step, bool block) {
  if (glyph.right <= glyph.left || glyph.bottom <= glyph.top) return Box{0, 0, 0, 0};
  if (step == 1) {
    b.i0 = std::max(b.i0, glyph.left - reach - from);
    b.i1 = std::min(b.i1, glyph.right + reach - from);
    b.j0 = std::max(b.j0, glyph.top - reach - from);
    b.j1 = std::min(b.j1, glyph.bottom + reach - from);
    return b;
  }
  LimitTo(glyph.left - reach, glyph.right + reach, from, block, &b.i0, &b.i1);
  LimitTo(glyph.top - reach, glyph.bottom + reach, from, block, &b.j0, &b.j1);
  return b;
}

Rgb ToRgb(const std::array<i32, 3>& c) { return {c[0], c[1], c[2]}; }

template <typename F>
u8* PixelAt(const plat::PixelMap& map, i32 x, i32 y) {
  return map.Row(y) + static_cast<std::ptrdiff_t>(x) * F::kBytes;
}

u8* AlphaAt(const FontTarget& t, i32 x, i32 y) {
  return t.alpha + static_cast<std::ptrdiff_t>(y) * t.alphaPitch + x;
}

// Exact quotients n / d for n < 65536 and 0 < d < 256: (n × kReciprocal[d]) >> 32.
struct Reciprocals {
  u64 value[256] = {};
  constexpr Reciprocals() {
    for (u64 d = 1; d < 256; ++d) value[d] = (u64{1} << 32) / d + 1;
  }
};
constexpr Reciprocals kReciprocal;

i32 Divide(i32 n, i32 d) {
  return static_cast<i32>((static_cast<u64>(n) * kReciprocal.value[d]) >> 32);
}

// Text of opacity s over a layer pixel: the new alpha is s plus what remains of the old one,
// and the colour is the mix of both weighted by those two parts.
template <typename F>
void Composite(u8* pixel, u8* alpha, const Rgb& text, i32 s) {
  if (s == 255) {  // t = 0: the text colour itself
    F::Store(pixel, F::Narrow(text));
    *alpha = 255;
    return;
  }
  const i32 t = ((255 - s) * *alpha) / 255;
  const i32 a = t + s;
  const Rgb old = F::Widen(F::Load(pixel));
  const Rgb mixed{Divide(old.r * t + text.r * s, a), Divide(old.g * t + text.g * s, a),
                  Divide(old.b * t + text.b * s, a)};
  F::Store(pixel, F::Narrow(mixed));
  *alpha = static_cast<u8>(a);
}

// The 2 × 2 average of the colour buffer for box pixel (i, j).
template <typename F>
u32 Average(const plat::PixelMap& cb, i32 i, i32 j) {
  const u8* top = PixelAt<F>(cb, 2 * i, 2 * j);
  const u8* bottom = PixelAt<F>(cb, 2 * i, 2 * j + 1);
  return F::Average4(F::Load(top), F::Load(top + F::kBytes), F::Load(bottom),
                     F::Load(bottom + F::kBytes));
}

// Samples of the supersampled box stay 2 samples clear of the work images' edges.
constexpr i32 kMaxBoxW = (CFontDraw::kWorkWidth - 10) / 2;
constexpr i32 kMaxBoxH = (CFontDraw::kWorkHeight - 10) / 2;

}  // namespace

namespace {

constexpr std::size_t kMaxTiles = 4096;

enum TileKind : u32 {
  kTileSmooth16,
  kTileSmooth8,
  kTileOutline,
  kTileSmoothOutline,
  kTileOpaqueOutline,
  kTileOutlineDC,
  kTileSmoothOpaque
};

u32 PackRgb(const Rgb& c) {
  return (static_cast<u32>(c.r) << 16) | (static_cast<u32>(c.g) << 8) | static_cast<u32>(c.b);
}
Rgb UnpackRgb(u32 v) {
  return {static_cast<i32>(v >> 16), static_cast<i32>((v >> 8) & 0xFF), static_cast<i32>(v & 0xFF)};
}

// Sizes the tile to the part of the full box (2w × h) near the glyph.
void ShapeTile(CFontDraw::GlyphTile* tile, const Box& b) {
  tile->i0 = b.i0, tile->i1 = std::max(b.i0, b.i1);
  tile->j0 = b.j0, tile->j1 = std::max(b.j0, b.j1);
  const std::size_t n =
      static_cast<std::size_t>(tile->i1 - tile->i0) * static_cast<std::size_t>(tile->j1 - tile->j0);
  tile->opacity.assign(n, 0);
  tile->colour.assign(n, 0);
}

}  // namespace

// The opaque anti-aliased members keep the sixteen-level coverage of each pixel of the box.
template <typename F>
bool CFontDraw::SmoothOpaque(const FontTarget& target, const char* text) {
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  const u32 colour = F::PlainColour(ToRgb(saved.color));
  bool fresh;
  GlyphTile scratch;
  // The coverage does not depend on the colour or the format: one tile serves them all.
  GlyphTile* tile = CachedTile(kTileSmoothOpaque, 0, text, {0, 0, 0}, saved.size, &scratch, &fresh);
  if (fresh) {
    ClearWork(0, 2 * h + 16, 4 * w + 16);
    const RECT drawn = DrawGlyph(8, 8, text, static_cast<i32>(std::strlen(text)));
    const glyph::Samples s = m_Work[0].Samples();
    ShapeTile(tile, Near(Box{0, std::min(2 * w, kMaxBoxW), 0, std::min(h, kMaxBoxH)}, drawn, 1, 8,
                         2, false));
    std::size_t k = 0;
    for (i32 j = tile->j0; j < tile->j1; ++j) {
      for (i32 i = tile->i0; i < tile->i1; ++i, ++k) {
        tile->opacity[k] = static_cast<u8>(glyph::Coverage16(s, 8 + 2 * i, 8 + 2 * j));
      }
    }
  }
  const Box b = ClipBox(target.pixels, x, y, 2 * w, h, kMaxBoxW, kMaxBoxH);
  const i32 tw = tile->i1 - tile->i0;
  for (i32 j = std::max(b.j0, tile->j0); j < std::min(b.j1, tile->j1); ++j) {
    u8* row = PixelAt<F>(target.pixels, x, y + j);
    const u8* levels = tile->opacity.data() + static_cast<std::size_t>(j - tile->j0) * tw;
    for (i32 i = std::max(b.i0, tile->i0); i < std::min(b.i1, tile->i1); ++i) {
      const i32 a = levels[i - tile->i0];
      if (a == 0) continue;
      u8* p = row + i * F::kBytes;
      F::Store(p, F::Blend16(F::Load(p), colour, a));
    }
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

template <typename F>
void CFontDraw::OutlineStage1(const FontTarget& target, i32 w, i32 h,
                              const std::array<i32, 3>& colour, bool keepBackground, bool writeMask,
                              const RECT& drawn) {
  const i32 x = m_Pos[0], y = m_Pos[1];
  const u32 text = F::OutlineColour(ToRgb(colour));
  const u32 grey = F::Grey();
  const plat::PixelMap cb = ColourMap();
  const plat::PixelMap& tp = target.pixels;
  // The mask's border is cleared too: the coverage of the box's edge samples reads it.
  if (writeMask) ClearWork(1, 2 * h + 16, 4 * w + 16);
  // Samples more than two away from the glyph are outside every ring; the stage-2 loops read
  // the colour buffer and the mask no further than four away.
  const Box q = Near(Box{0, std::min(4 * w, 2 * kMaxBoxW), 0, std::min(2 * h, 2 * kMaxBoxH)}, drawn,
                     4, 8, 1, false);
  if (writeMask) MarkDirty(1, RECT{8 + q.i0, 8 + q.j0, 8 + q.i1, 8 + q.j1});
  if (q.i0 >= q.i1 || q.j0 >= q.j1) return;
  // The samples of the region and two more on every side, one byte each, rows side by side.
  const i32 pw = q.i1 - q.i0 + 4;
  const i32 ph = q.j1 - q.j0 + 4;
  for (i32 r = 0; r < ph; ++r) {
    const u8* src = m_Work[0].At(8 + q.i0 - 2, 8 + q.j0 - 2 + r);
    u8* dst = m_Samples.data() + static_cast<std::ptrdiff_t>(r) * pw;
    for (i32 c = 0; c < pw; ++c) dst[c] = src[3 * c];
  }
  const u32 values[4] = {text, grey, 0, 0};
  for (i32 v = q.j0; v < q.j1; ++v) {
    const u8* c = m_Samples.data() + static_cast<std::ptrdiff_t>(v - q.j0 + 2) * pw + 2;
    const u8* up = c - pw;
    const u8* up2 = c - 2 * pw;
    const u8* dn = c + pw;
    const u8* dn2 = c + 2 * pw;
    u8* ring = m_Rings.data();
    const i32 n = q.i1 - q.i0;
    // Samples are 0 or 1, so the class (0 glyph, 1 ring 1, 2 ring 2, 3 outside) is arithmetic.
    for (i32 k = 0; k < n; ++k) {
      const u8 r1 = up[k] | dn[k] | c[k - 1] | c[k + 1];
      const u8 r2 = up2[k] | dn2[k] | c[k - 2] | c[k + 2];
      ring[k] = static_cast<u8>((c[k] ^ 1) * (3 - 2 * r1 - (r2 & (r1 ^ 1))));
    }
    u8* out = PixelAt<F>(cb, q.i0, v);
    const i32 ty = y + v / 2;
    if (!keepBackground) {
      for (i32 k = 0; k < n; ++k) F::Store(out + k * F::kBytes, values[ring[k]]);
    } else {
      for (i32 k = 0; k < n; ++k, out += F::kBytes) {
        u32 value = values[ring[k]];
        if (ring[k] == 3) {
          const i32 tx = x + (q.i0 + k) / 2;
          if (tx >= 0 && tx < tp.width && ty >= 0 && ty < tp.height) {
            value = F::Load(PixelAt<F>(tp, tx, ty));
          }
        }
        F::Store(out, value);
      }
    }
    if (writeMask) {
      u8* mask = m_Work[1].At(8 + q.i0, 8 + v);
      for (i32 k = 0; k < n; ++k) mask[3 * k] = ring[k] != 3;
    }
  }
}

// The opaque anti-aliased outline keeps, per pixel of the box, how many of its four samples
// are on the glyph or a ring and the sum of their colours (each field in 10 bits): the pixel is
// then (fields of the background × the samples outside + the sum) >> 2, the 2 × 2 average of
// the colour buffer, whose outside samples hold the background pixel itself.
template <typename F>
bool CFontDraw::SmoothOutlineOpaque(const FontTarget& target, const char* text) {
  if (m_ColorBuffer.Empty() || m_ColorBuffer.Map().format != target.pixels.format) return true;
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  bool fresh;
  GlyphTile scratch;
  GlyphTile* tile = CachedTile(kTileOpaqueOutline, target.pixels.format, text, saved.color,
                               saved.size, &scratch, &fresh);
  if (fresh) {
    ClearWork(0, 2 * h + 16, 4 * w + 16);
    const RECT drawn = DrawGlyph(8, 8, text, static_cast<i32>(std::strlen(text)));
    OutlineStage1<F>(target, w, h, saved.color, false, true, drawn);
    const plat::PixelMap cb = ColourMap();
    const glyph::Samples mask = m_Work[1].Samples();
    ShapeTile(tile, Near(Box{0, std::min(2 * w, kMaxBoxW), 0, std::min(h, kMaxBoxH)}, drawn, 2, 8,
                         2, true));
    std::size_t k = 0;
    for (i32 j = tile->j0; j < tile->j1; ++j) {
      for (i32 i = tile->i0; i < tile->i1; ++i, ++k) {
        u32 sum[3] = {0, 0, 0};
        i32 marked = 0;
        for (i32 dj = 0; dj < 2; ++dj) {
          for (i32 di = 0; di < 2; ++di) {
            if (!mask(8 + 2 * i + di, 8 + 2 * j + dj)) continue;
            ++marked;
            u32 f[3];
            F::Split(F::Load(PixelAt<F>(cb, 2 * i + di, 2 * j + dj)), f);
            for (int c = 0; c < 3; ++c) sum[c] += f[c];
          }
        }
        tile->opacity[k] = static_cast<u8>(marked);
        tile->colour[k] = (sum[0] << 20) | (sum[1] << 10) | sum[2];
      }
    }
  }
  const Box box = ClipBox(target.pixels, x, y, 2 * w, h, kMaxBoxW, kMaxBoxH);
  if constexpr (F::kSpareBits) {
    // Away from the glyph a pixel gets its own fields back; the bits outside them become 0.
    for (i32 j = box.j0; j < box.j1; ++j) {
      u8* row = PixelAt<F>(target.pixels, x, y + j);
      for (i32 i = box.i0; i < box.i1; ++i) {
        u8* p = row + i * F::kBytes;
        F::Store(p, F::Load(p));
      }
    }
  }
  const i32 tw = tile->i1 - tile->i0;
  for (i32 j = std::max(box.j0, tile->j0); j < std::min(box.j1, tile->j1); ++j) {
    const std::size_t row = static_cast<std::size_t>(j - tile->j0) * tw;
    for (i32 i = std::max(box.i0, tile->i0); i < std::min(box.i1, tile->i1); ++i) {
      const u32 marked = tile->opacity[row + (i - tile->i0)];
      if (marked == 0) continue;
      u8* p = PixelAt<F>(target.pixels, x + i, y + j);
      const u32 packed = tile->colour[row + (i - tile->i0)];
      const u32 sum[3] = {packed >> 20, (packed >> 10) & 0x3FF, packed & 0x3FF};
      u32 f[3];
      F::Split(F::Load(p), f);
      for (int c = 0; c < 3; ++c) f[c] = (f[c] * (4 - marked) + sum[c]) >> 2;
      F::Store(p, F::Join(f));
    }
  }
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

template <typename F>
bool CFontDraw::LayerPlain(const FontTarget& target, const char* text) {
  const SavedState saved = BeginGlyph(false);
  const i32 w = saved.size[0], h = saved.size[1], x = m_Pos[0], y = m_Pos[1];
  const u32 colour = F::PlainColour(ToRgb(saved.color));
  ClearWork(0, h + 8, 2 * w + 8);
  const RECT drawn = DrawGlyph(4, 4, text, static_cast<i32>(std::strlen(text)));
  const glyph::Samples s = m_Work[0].Samples();
  const Box b = Near(ClipBox(target.pixels, x, y, 2 * w, h, kWorkWidth - 4, kWorkHeight - 4), drawn,
                     0, 4, 1, false);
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

std::size_t CFontDraw::TileKeyHash::operator()(const TileKey& k) const {
  std::size_t h = std::hash<u64>()(k.font);
  for (u32 v :
       {k.kind, k.format, k.code, static_cast<u32>(k.color[0]), static_cast<u32>(k.color[1]),
        static_cast<u32>(k.color[2]), static_cast<u32>(k.size[0]), static_cast<u32>(k.size[1])}) {
    h = h * 1000003u ^ v;
  }
  return h;
}

CFontDraw::GlyphTile* CFontDraw::CachedTile(u32 kind, u32 format, const char* text,
                                            const std::array<i32, 3>& color,
                                            const std::array<i32, 2>& size, GlyphTile* scratch,
                                            bool* fresh) {
  const u8* t = reinterpret_cast<const u8*>(text);
  const u32 code = t[0] == 0 ? 0 : (t[1] == 0 ? t[0] : (t[0] << 8 | t[1]) | (t[2] ? 1u << 31 : 0));
  // Only fonts that exist and single characters are kept.
  *fresh = true;
  if (!m_hFont || (code >> 31)) return scratch;
  const TileKey key{kind, format, plat::FontId(m_hFont), code, color, size};
  auto it = m_Tiles.find(key);
  if (it != m_Tiles.end()) {
    *fresh = false;
    return &it->second;
  }
  if (m_Tiles.size() >= kMaxTiles) m_Tiles.clear();
  return &m_Tiles[key];
}

template <typename F>
void CFontDraw::ApplyTile(const FontTarget& target, const GlyphTile& tile) {
  const i32 x = m_Pos[0], y = m_Pos[1];
  const Box c = ClipBox(target.pixels, x, y, tile.i1, tile.j1, tile.i1, tile.j1);
  const i32 tw = tile.i1 - tile.i0;
  for (i32 j = std::max(c.j0, tile.j0); j < c.j1; ++j) {
    const std::size_t row = static_cast<std::size_t>(j - tile.j0) * tw;
    for (i32 i = std::max(c.i0, tile.i0); i < c.i1; ++i) {
      const u8 s = tile.opacity[row + (i - tile.i0)];
      if (s == 0) continue;
      Composite<F>(PixelAt<F>(target.pixels, x + i, y + j), AlphaAt(target, x + i, y + j),
                   UnpackRgb(tile.colour[row + (i - tile.i0)]), s);
    }
  }
}

// The anti-aliased and outlined layer members make a tile of opacities and colours for the
// character and composite it: opacity s over alpha A0 leaves t = (255 − s) × A0 / 255 of the old
// pixel. An opaque outline pixel is opacity 255 with the 2 × 2 average as its colour, which the
// composite writes unchanged with alpha 255.
template <typename F, bool kEightLevels>
bool CFontDraw::LayerSmooth(const FontTarget& target, const char* text) {
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1];
  bool fresh;
  GlyphTile scratch;
  GlyphTile* tile = CachedTile(kEightLevels ? kTileSmooth8 : kTileSmooth16, target.pixels.format,
                               text, saved.color, saved.size, &scratch, &fresh);
  if (fresh) {
    ClearWork(0, 2 * h + 16, 4 * w + 16);
    const RECT drawn = DrawGlyph(8, 8, text, static_cast<i32>(std::strlen(text)));
    const glyph::Samples s = m_Work[0].Samples();
    ShapeTile(tile, Near(Box{0, std::min(2 * w, kMaxBoxW), 0, std::min(h, kMaxBoxH)}, drawn, 1, 8,
                         2, false));
    const u32 colour = PackRgb(ToRgb(saved.color));
    std::size_t k = 0;
    for (i32 j = tile->j0; j < tile->j1; ++j) {
      for (i32 i = tile->i0; i < tile->i1; ++i, ++k) {
        const i32 a = kEightLevels ? glyph::Coverage8(s, 8 + 2 * i, 8 + 2 * j)
                                   : glyph::Coverage16(s, 8 + 2 * i, 8 + 2 * j);
        tile->opacity[k] = static_cast<u8>((a * 255) >> (kEightLevels ? 3 : 4));
        tile->colour[k] = colour;
      }
    }
  }
  ApplyTile<F>(target, *tile);
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

template <typename F, bool kSmooth>
bool CFontDraw::LayerOutline(const FontTarget& target, const char* text) {
  if (m_ColorBuffer.Empty() || m_ColorBuffer.Map().format != target.pixels.format) return true;
  const SavedState saved = BeginGlyph(true);
  const i32 w = saved.size[0], h = saved.size[1];
  bool fresh;
  GlyphTile scratch;
  GlyphTile* tile = CachedTile(kSmooth ? kTileSmoothOutline : kTileOutline, target.pixels.format,
                               text, saved.color, saved.size, &scratch, &fresh);
  if (fresh) {
    ClearWork(0, 2 * h + 16, 4 * w + 16);
    const RECT drawn = DrawGlyph(8, 8, text, static_cast<i32>(std::strlen(text)));
    OutlineStage1<F>(target, w, h, saved.color, false, true, drawn);
    const plat::PixelMap cb = ColourMap();
    const glyph::Samples mask = m_Work[1].Samples();
    // The mask is set no further than two samples from the glyph; its coverage reaches one more.
    ShapeTile(tile, Near(Box{0, std::min(2 * w, kMaxBoxW), 0, std::min(h, kMaxBoxH)}, drawn, 3, 8,
                         2, false));
    std::size_t k = 0;
    for (i32 j = tile->j0; j < tile->j1; ++j) {
      for (i32 i = tile->i0; i < tile->i1; ++i, ++k) {
        i32 opacity;
        if constexpr (kSmooth) {
          opacity = (glyph::Coverage8(mask, 8 + 2 * i, 8 + 2 * j) * 255) >> 3;
        } else {
          opacity = mask(8 + 2 * i, 8 + 2 * j) ? 255 : 0;
        }
        tile->opacity[k] = static_cast<u8>(opacity);
        if (opacity) tile->colour[k] = PackRgb(F::Widen(Average<F>(cb, i, j)));
      }
    }
  }
  ApplyTile<F>(target, *tile);
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// The one-pixel outline onto a device context keeps, per pixel of the character's rectangle,
// what the glyph makes of it: 1 the text colour (a glyph pixel with a glyph neighbour), 2 the
// text colour less one (a lone glyph pixel), 3 black (a neighbour of the glyph), 0 the
// background, which the round trip through the 24-bit work images hands back unchanged but for
// the bits outside the colour fields.
bool CFontDraw::DrawOutlineDC(plat::TextDC* target, const char* text) {
  const std::array<i32, 3> colour = m_Color;
  const i32 w = m_Size[0];
  const i32 h = m_Size[1];
  const SavedState saved = BeginGlyph(false);
  const glyph::Samples s = m_Work[0].Samples();
  const plat::Bgr fixed[4] = {
      {0, 0, 0},
      {static_cast<u8>(colour[2]), static_cast<u8>(colour[1]), static_cast<u8>(colour[0])},
      {static_cast<u8>(colour[2] - 1), static_cast<u8>(colour[1] - 1),
       static_cast<u8>(colour[0] - 1)},
      {0, 0, 0}};
  const plat::PixelMap& map = target->map;
  const int bpp = plat::BytesPerPixel(map.format);
  u8 pixels[4][4] = {};
  for (int k = 0; k < 4; ++k) plat::WritePixel(pixels[k], map.format, fixed[k]);
  const bool spareBits = map.format == plat::kFormat555 || map.format == plat::kFormat8888;
  const i32 lastU = std::min(2 * w + 6, kWorkWidth - 2);
  const i32 lastV = std::min(h + 6, kWorkHeight - 2);
  i32 x = m_Pos[0];
  const i32 y = m_Pos[1];
  ForEachSplit(text, [&](const char* cell, i32 length) {
    plat::SIZE extent;
    if (!plat::GetTextExtentPoint32A(target, cell, length, &extent)) extent.cx = 0;
    bool fresh;
    GlyphTile scratch;
    GlyphTile* tile = CachedTile(kTileOutlineDC, 0, cell, colour, {w, h}, &scratch, &fresh);
    if (fresh) {
      ClearWork(0, h + 16, 2 * w + 16);
      const RECT drawn = DrawGlyph(4, 4, cell, length);
      ShapeTile(tile, Near(Box{1, lastU + 1, 1, lastV + 1}, drawn, 1, 0, 1, false));
      std::size_t k = 0;
      for (i32 v = tile->j0; v < tile->j1; ++v) {
        for (i32 u = tile->i0; u < tile->i1; ++u, ++k) {
          const i32 c = s(u, v);
          const i32 nb = s(u - 1, v - 1) | s(u, v - 1) | s(u + 1, v - 1) | s(u - 1, v) |
                         s(u + 1, v) | s(u - 1, v + 1) | s(u, v + 1) | s(u + 1, v + 1);
          tile->opacity[k] = static_cast<u8>(c ? (nb ? 1 : 2) : (nb ? 3 : 0));
        }
      }
    }
    if (map.bits && bpp) {
      // Target pixel (x − 4 + u, y − 4 + v) for u in 1..lastU, v in 1..lastV.
      const i32 u0 = std::max(1, 4 - x), u1 = std::min(lastU + 1, map.width - x + 4);
      const i32 v0 = std::max(1, 4 - y), v1 = std::min(lastV + 1, map.height - y + 4);
      for (i32 v = v0; v < v1 && spareBits; ++v) {
        u8* row = map.Row(y - 4 + v) + static_cast<std::ptrdiff_t>(x - 4) * bpp;
        for (i32 u = u0; u < u1; ++u) {
          if (map.format == plat::kFormat8888) {
            row[u * 4 + 3] = 0;
          } else {
            row[u * 2 + 1] &= 0x7F;
          }
        }
      }
      const i32 tw = tile->i1 - tile->i0;
      for (i32 v = std::max(v0, tile->j0); v < std::min(v1, tile->j1); ++v) {
        u8* row = map.Row(y - 4 + v) + static_cast<std::ptrdiff_t>(x - 4) * bpp;
        const u8* kinds = tile->opacity.data() + static_cast<std::size_t>(v - tile->j0) * tw;
        for (i32 u = std::max(u0, tile->i0); u < std::min(u1, tile->i1); ++u) {
          const u8 kind = kinds[u - tile->i0];
          if (kind != 0) std::memcpy(row + u * bpp, pixels[kind], bpp);
        }
      }
    }
    x += extent.cx;
  });
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

// clang-format off
bool CFontDraw::DrawSmooth555(const FontTarget& t, const char* s) { return SmoothOpaque<glyph::Fmt555>(t, s); }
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
