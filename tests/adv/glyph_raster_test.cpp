// The surface and layer rasterisers against a direct transcription of their formulas: whole
// boxes, every pixel, every format, random glyphs over random pixels and alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "adv/text/font_draw.h"
#include "engine/scoped_surface_format.h"

namespace {

// One glyph picture, the same for every font size, with its first sample at TextOut's point.
// The bitmap handed out is cropped to the set samples, as a font's would be.
struct RandomGlyph : plat::GlyphSource {
  // Samples as MakeGlyph drew them, uncropped; the reference reads only this copy, through At.
  plat::GlyphBitmap picture;
  // The cropped copy handed to the rasterisers. Open faces keep a pointer to this member, so the
  // RandomGlyph must stay in place while a face is in use.
  plat::GlyphBitmap bitmap;
  struct Face : plat::GlyphFace {
    const plat::GlyphBitmap* bitmap;
    explicit Face(const plat::GlyphBitmap* b) : bitmap(b) {}
    plat::FontMetrics Metrics() const override { return {0, 16}; }
    // The character code is ignored, so any text draws the same picture.
    bool Render(u32, plat::GlyphBitmap* g) override {
      *g = *bitmap;
      return true;
    }
  };
  std::unique_ptr<plat::GlyphFace> Open(const plat::LOGFONTA&) override {
    return std::make_unique<Face>(&bitmap);
  }
  // Samples outside the picture read as 0, which lets the formulas look at neighbours without
  // bounds checks of their own.
  i32 At(i32 x, i32 y) const {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
    return picture.bits[y * picture.width + x];
  }
  // Finds the half-open box around the set samples. A single sample at (3, 5) gives x0 = 3, x1 =
  // 4, y0 = 5, y1 = 6, a 1x1 bitmap. With nothing set the box stays inverted, the sizes clamp to 0
  // and the copy loops do not run.
  void Crop() {
    i32 x0 = picture.width, y0 = picture.height, x1 = 0, y1 = 0;
    for (i32 y = 0; y < picture.height; ++y) {
      for (i32 x = 0; x < picture.width; ++x) {
        if (!At(x, y)) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
        y1 = std::max(y1, y + 1);
      }
    }
    // The vertical offset is stored negated, and the fifth field keeps the uncropped width, so
    // cropping moves no sample.
    bitmap =
        plat::GlyphBitmap{std::max(0, x1 - x0), std::max(0, y1 - y0), x0, -y0, picture.width, {}};
    for (i32 y = y0; y < y1; ++y) {
      for (i32 x = x0; x < x1; ++x) bitmap.bits.push_back(static_cast<u8>(At(x, y)));
    }
  }
};

// A pixel as its three fields (red, green, blue) at the format's own precision.
struct Px {
  int f[3];
};

struct Format {
  u32 code;
  int bits[3];
  int bytes;
  // Colour of the first ring around an outlined glyph, already in field units, so it is never
  // passed through Narrow.
  Px grey;

  // Two-byte pixels are little-endian with blue lowest: red starts at bit 10 in 555 and at bit 11
  // in 565. Bit 15 of a 555 pixel is dropped.
  Px Load(const u8* p) const {
    if (bytes == 2) {
      const int v = p[0] | (p[1] << 8);
      const int gShift = bits[2], rShift = bits[2] + bits[1];
      return {{(v >> rShift) & 31, (v >> gShift) & ((1 << bits[1]) - 1), v & 31}};
    }
    return {{p[2], p[1], p[0]}};
  }
  // Bits outside the three fields are written as 0, so storing a loaded pixel can still change its
  // bytes.
  void Store(u8* p, const Px& c) const {
    if (bytes == 2) {
      const int v = (c.f[0] << (bits[2] + bits[1])) | (c.f[1] << bits[2]) | c.f[2];
      p[0] = static_cast<u8>(v);
      p[1] = static_cast<u8>(v >> 8);
      return;
    }
    p[0] = static_cast<u8>(c.f[2]);
    p[1] = static_cast<u8>(c.f[1]);
    p[2] = static_cast<u8>(c.f[0]);
    if (bytes == 4) p[3] = 0;
  }
  // Drops the low bits: 200 in a 5-bit field becomes 200 >> 3 = 25.
  Px Narrow(const int rgb[3]) const {
    Px p;
    for (int k = 0; k < 3; ++k) p.f[k] = rgb[k] >> (8 - bits[k]);
    return p;
  }
  // Fills the low bits with 0, so a full 5-bit field of 31 widens to 248, not 255.
  void Widen(const Px& p, int rgb[3]) const {
    for (int k = 0; k < 3; ++k) rgb[k] = p.f[k] << (8 - bits[k]);
  }
  // Scales instead of shifting, which can differ from Narrow by one: 200 * 31 / 255 = 24, where
  // Narrow gives 25.
  Px OutlineColour(const int rgb[3]) const {
    Px p;
    for (int k = 0; k < 3; ++k) p.f[k] = rgb[k] * ((1 << bits[k]) - 1) / 255;
    return p;
  }
};

const Format kFormats[] = {
    {plat::kFormatDib, {8, 8, 8}, 3, {{128, 128, 128}}},
    {plat::kFormat555, {5, 5, 5}, 2, {{15, 15, 15}}},
    {plat::kFormat565, {5, 6, 5}, 2, {{15, 31, 15}}},
    {plat::kFormat888, {8, 8, 8}, 3, {{128, 128, 128}}},
    {plat::kFormat8888, {8, 8, 8}, 4, {{170, 170, 170}}},
};

struct Image {
  i32 w, h, bytes;
  std::vector<u8> px;
  std::vector<u8> alpha;
  // Rows are packed without padding and nothing is checked here; callers test the coordinates
  // first.
  u8* At(i32 x, i32 y) { return px.data() + (y * w + x) * bytes; }
};

// Text of opacity s composited over (pixel, alpha).
void Composite(const Format& f, u8* pixel, u8* alpha, const int text[3], int s) {
  // t is the share the old pixel keeps. Over alpha 255 with s = 127, t = 128 and the new alpha is
  // 255; over alpha 0, t = 0 and the text colour replaces the pixel. s must be above 0, or a clear
  // pixel would divide by zero, so callers skip zero coverage.
  const int t = ((255 - s) * *alpha) / 255;
  const int a = t + s;
  int old[3];
  f.Widen(f.Load(pixel), old);
  int mixed[3];
  for (int k = 0; k < 3; ++k) mixed[k] = (old[k] * t + text[k] * s) / a;
  f.Store(pixel, f.Narrow(mixed));
  *alpha = static_cast<u8>(a);
}

// The reference drawing of one character at (x, y) with cell (w, h), straight from the formulas.
void Reference(const Format& f, const RandomGlyph& g, int mode, bool layer, Image& img, i32 x,
               i32 y, i32 w, i32 h, const int text[3]) {
  auto inside = [&](i32 px, i32 py) { return px >= 0 && py >= 0 && px < img.w && py < img.h; };
  if (!layer && mode == 3) {
    // The device-context outline: glyph at (4, 4) of the work image, not supersampled; the
    // rectangle goes through the 24-bit work images (bits outside the fields come back 0).
    auto c = [&](i32 u, i32 v) { return g.At(u - 4, v - 4); };
    // Colour for a set sample with no set neighbour: each component less one, wrapping from 0 to
    // 255.
    const Px lone = [&] {
      const int less[3] = {(text[0] - 1) & 255, (text[1] - 1) & 255, (text[2] - 1) & 255};
      return f.Narrow(less);
    }();
    // The box reaches three pixels beyond the cell on the left and top: u = 1 lands on x - 3, and
    // u = 4 on x itself.
    for (i32 v = 1; v <= h + 6; ++v) {
      for (i32 u = 1; u <= 2 * w + 6; ++u) {
        const i32 px = x - 4 + u, py = y - 4 + v;
        if (!inside(px, py)) continue;
        const bool set = c(u, v);
        const bool nb = c(u - 1, v - 1) || c(u, v - 1) || c(u + 1, v - 1) || c(u - 1, v) ||
                        c(u + 1, v) || c(u - 1, v + 1) || c(u, v + 1) || c(u + 1, v + 1);
        u8* p = img.At(px, py);
        if (set && nb) {
          f.Store(p, f.Narrow(text));
        } else if (set) {
          f.Store(p, lone);
        } else if (nb) {
          f.Store(p, Px{{0, 0, 0}});
        } else {
          // Not a no-op: a 555 pixel of 0xFFFF comes back as 0x7FFF, and the fourth byte of a
          // 32-bit pixel becomes 0.
          f.Store(p, f.Load(p));
        }
      }
    }
    return;
  }
  // Plain layer text is not supersampled: one sample per pixel, either fully opaque or left
  // untouched.
  if (layer && mode == 0) {
    for (i32 j = 0; j < h; ++j) {
      for (i32 i = 0; i < 2 * w; ++i) {
        if (!inside(x + i, y + j) || !g.At(i, j)) continue;
        f.Store(img.At(x + i, y + j), f.Narrow(text));
        img.alpha[(y + j) * img.w + x + i] = 255;
      }
    }
    return;
  }
  // Sample (X, Y) of the supersampled glyph image: the picture's bit at (X - 8, Y - 8).
  auto s = [&](i32 X, i32 Y) { return g.At(X - 8, Y - 8); };
  // Coverage in sixteenths: eight neighbours count 1 each, the centre 4, and an unbroken
  // horizontal or vertical run through it 2 each, 16 at most. A lone sample gives 4, the middle of
  // a three-sample horizontal stroke 2 + 4 + 2 = 8.
  auto a16 = [&](auto&& smp, i32 X, i32 Y) {
    const int c = smp(X, Y), l = smp(X - 1, Y), r = smp(X + 1, Y), u = smp(X, Y - 1),
              d = smp(X, Y + 1);
    return l + r + u + d + smp(X - 1, Y - 1) + smp(X + 1, Y - 1) + smp(X - 1, Y + 1) +
           smp(X + 1, Y + 1) + 4 * c + 2 * (c && l && r) + 2 * (c && u && d);
  };
  // Coverage in eighths. The upper-left and lower-right neighbours are left out of the sum and
  // count only through k, so the maximum is 7 + 1 = 8. The middle of a three-sample stroke gives 3
  // + 1 = 4.
  auto a8 = [&](auto&& smp, i32 X, i32 Y) {
    const int c = smp(X, Y), l = smp(X - 1, Y), r = smp(X + 1, Y), u = smp(X, Y - 1),
              d = smp(X, Y + 1), ul = smp(X - 1, Y - 1), ur = smp(X + 1, Y - 1),
              dl = smp(X - 1, Y + 1), dr = smp(X + 1, Y + 1);
    const int k = (c && ((l && r) || (u && d) || (ul && dr) || (ur && dl))) ? 1 : 0;
    return c + l + r + u + d + ur + dl + k;
  };
  // Distance class of a sample: 0 on the glyph, 1 or 2 for a set sample that many steps away, 3
  // for background. Only straight lines count, so a sample diagonal to a lone one is background.
  // The nearer test must come first.
  auto ring = [&](i32 X, i32 Y) {
    if (s(X, Y)) return 0;
    if (s(X, Y - 1) || s(X, Y + 1) || s(X - 1, Y) || s(X + 1, Y)) return 1;
    if (s(X, Y - 2) || s(X, Y + 2) || s(X - 2, Y) || s(X + 2, Y)) return 2;
    return 3;
  };
  if (mode == 2) {
    // DIB mode has eight levels: a8 for layers, and the device-context member's blend in eighths
    // for opaque images.
    const bool dib = f.code == plat::kFormatDib;
    for (i32 j = 0; j < h; ++j) {
      for (i32 i = 0; i < 2 * w; ++i) {
        if (!inside(x + i, y + j)) continue;
        // Each pixel is centred on every second sample in both directions, so neighbouring pixels
        // share samples.
        const int a = dib ? a8(s, 8 + 2 * i, 8 + 2 * j) : a16(s, 8 + 2 * i, 8 + 2 * j);
        if (a == 0) continue;
        u8* p = img.At(x + i, y + j);
        if (layer) {
          // The shift matches the number of levels, so full coverage gives 255 either way: 8 * 255
          // >> 3 or 16 * 255 >> 4.
          Composite(f, p, &img.alpha[(y + j) * img.w + x + i], text, (a * 255) >> (dib ? 3 : 4));
        } else if (dib) {
          Px old = f.Load(p);
          for (int k = 0; k < 3; ++k) old.f[k] = (old.f[k] * (8 - a) + text[k] * a) >> 3;
          f.Store(p, old);
        } else {
          Px old = f.Load(p);
          // Here the colour is narrowed before blending, so the rounding happens at field
          // precision, unlike in Composite.
          const Px col = f.Narrow(text);
          for (int k = 0; k < 3; ++k) old.f[k] = (old.f[k] * (16 - a) + col.f[k] * a) >> 4;
          f.Store(p, old);
        }
      }
    }
    return;
  }
  // Outlined modes: the colour buffer and the mask over the 4w × 2h supersampled box.
  std::vector<Px> cb(16 * w * h);
  std::vector<int> mask(16 * w * h);
  for (i32 v = 0; v < 2 * h; ++v) {
    for (i32 u = 0; u < 4 * w; ++u) {
      const int r = ring(8 + u, 8 + v);
      Px c{{0, 0, 0}};
      if (r == 0) c = f.OutlineColour(text);
      if (r == 1) c = f.grey;
      // On a surface, background samples take the pixel beneath, so a block of four gives that
      // pixel back after averaging. On a layer they stay black and darken the average at the
      // outline's edge.
      if (r == 3 && !layer && inside(x + u / 2, y + v / 2))
        c = f.Load(img.At(x + u / 2, y + v / 2));
      cb[v * 4 * w + u] = c;
      mask[v * 4 * w + u] = r != 3;
    }
  }
  // Zero outside the box, whereas ring also sees glyph samples beyond it.
  auto m = [&](i32 X, i32 Y) {
    const i32 u = X - 8, v = Y - 8;
    return (u >= 0 && v >= 0 && u < 4 * w && v < 2 * h) ? mask[v * 4 * w + u] : 0;
  };
  for (i32 j = 0; j < h; ++j) {
    for (i32 i = 0; i < 2 * w; ++i) {
      if (!inside(x + i, y + j)) continue;
      Px avg;
      for (int k = 0; k < 3; ++k) {
        avg.f[k] =
            (cb[2 * j * 4 * w + 2 * i].f[k] + cb[2 * j * 4 * w + 2 * i + 1].f[k] +
             cb[(2 * j + 1) * 4 * w + 2 * i].f[k] + cb[(2 * j + 1) * 4 * w + 2 * i + 1].f[k]) >>
            2;
      }
      u8* p = img.At(x + i, y + j);
      u8* alpha = &img.alpha[(y + j) * img.w + x + i];
      if (!layer) {
        f.Store(p, avg);
      } else if (mode == 3) {
        // Only the block's top-left sample decides; a pixel whose other samples alone are in the
        // mask is left as it was.
        if (!m(8 + 2 * i, 8 + 2 * j)) continue;
        f.Store(p, avg);
        *alpha = 255;
      } else {
        // Coverage comes from the mask, not the glyph, so the soft edge lies around the outer
        // ring.
        const int a = a8(m, 8 + 2 * i, 8 + 2 * j);
        if (a == 0) continue;
        int colour[3];
        f.Widen(avg, colour);
        Composite(f, p, alpha, colour, (a * 255) >> 3);
      }
    }
  }
}

class GlyphRasterTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetGlyphSource(&glyph); }
  // The registered source is a member of this fixture and dies with it, so the global pointer must
  // be dropped first.
  void TearDown() override { plat::SetGlyphSource(nullptr); }

  void MakeGlyph(std::mt19937& rng, i32 gw, i32 gh) {
    glyph.picture = plat::GlyphBitmap{gw, gh, 0, 0, gw, std::vector<u8>(gw * gh, 0)};
    // A few strokes (rectangles) and lone samples, often in one corner of the cell only.
    const i32 zw = 1 + rng() % gw, zh = 1 + rng() % gh;
    const i32 zx = rng() % (gw - zw + 1), zy = rng() % (gh - zh + 1);
    // Strokes and lone samples can both come out as 0, so empty glyphs are covered too.
    const int strokes = rng() % 4;
    for (int k = 0; k < strokes; ++k) {
      const i32 x0 = zx + rng() % zw, y0 = zy + rng() % zh;
      const i32 x1 = std::min(zx + zw, x0 + 1 + static_cast<i32>(rng() % 8));
      const i32 y1 = std::min(zy + zh, y0 + 1 + static_cast<i32>(rng() % 8));
      for (i32 yy = y0; yy < y1; ++yy) {
        for (i32 xx = x0; xx < x1; ++xx) glyph.picture.bits[yy * gw + xx] = 1;
      }
    }
    const int lone = rng() % 4;
    for (int k = 0; k < lone; ++k) glyph.picture.bits[(zy + rng() % zh) * gw + zx + rng() % zw] = 1;
    glyph.Crop();
    plat::SetGlyphSource(&glyph);  // forget the glyphs of the last picture
  }

  RandomGlyph glyph;
};

TEST_F(GlyphRasterTest, EveryMemberMatchesItsFormula) {
  // The fixed seed makes failures repeatable; adding or removing a draw from rng changes every
  // later case.
  std::mt19937 rng(1234);
  for (const Format& f : kFormats) {
    ScopedSurfaceFormat scoped(f.code);
    // One object serves all rounds of a format, so state left over from an earlier glyph, size or
    // mode would show as a mismatch.
    CFontDraw fd;
    fd.Init();
    for (int round = 0; round < 60; ++round) {
      for (bool layer : {false, true}) {
        for (int mode : {0, 2, 3, 4}) {
          if (!layer && mode == 0) continue;  // plain text is the font's own
          SCOPED_TRACE(testing::Message() << "format " << f.code << " layer " << layer << " mode "
                                          << mode << " round " << round);
          const i32 w = 4 + rng() % 9, h = (mode == 0 ? 6 : 13) + rng() % 6;
          // Four samples larger each way than the 4w x 2h box, so strokes may run past the cell
          // and must be cut there.
          MakeGlyph(rng, 4 * w + 4, 2 * h + 4);
          const i32 cellW = w, cellH = h;
          int text[3] = {static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                         static_cast<int>(rng() % 256)};
          // The same character twice, over other pixels and at another place (in every other
          // round in another colour): the second draw may reuse what the first one kept.
          for (int pass = 0; pass < 2; ++pass) {
            // The XOR operand is 1 to 255, never 0, so the colour really changes and stays within
            // a byte.
            if (pass == 1 && (round & 1)) text[rng() % 3] ^= 1 + rng() % 255;
            Image img{44, 36, f.bytes, std::vector<u8>(44 * 36 * f.bytes),
                      std::vector<u8>(44 * 36)};
            for (u8& b : img.px) b = static_cast<u8>(rng());
            for (u8& b : img.alpha) b = static_cast<u8>(rng() % 3 == 0 ? 0 : rng());
            Image want = img;
            // The device-context outline also runs off the left and top edges.
            const bool edges = !layer && mode == 3;
            // The box is 2 * cellW wide but x may reach 42 - cellW, so some draws run off the
            // right edge.
            const i32 x = static_cast<i32>(rng() % (44 - cellW - 1)) - (edges ? 5 : 0);
            const i32 y = static_cast<i32>(rng() % (36 - cellH - 1)) - (edges ? 5 : 0);
            Reference(f, glyph, mode, layer, want, x, y, cellW, cellH, text);

            FontTarget target;
            target.pixels = plat::PixelMap{img.px.data(), 44, 36, 44 * f.bytes, f.code};
            if (layer) {
              target.alpha = img.alpha.data();
              target.alphaPitch = 44;
            }
            fd.SetColor(text[0], text[1], text[2]);
            fd.SetSize(cellW, cellH);
            fd.SetPos(x, y);
            fd.SetMode(mode);
            if (layer) {
              ASSERT_TRUE(fd.DrawToLayer(target, "A"));
            } else {
              fd.DrawToSurface(target, "A");
            }
            // The whole image is compared, so a write outside the glyph's box fails as well. In a
            // two-byte format byte 100 is pixel 50, reported as (6, 1).
            for (std::size_t k = 0; k < img.px.size(); ++k) {
              ASSERT_EQ(img.px[k], want.px[k])
                  << "pass " << pass << " byte " << k << " pixel (" << (k / f.bytes) % 44 << ", "
                  << (k / f.bytes) / 44 << ") at " << x << "," << y << " cell " << cellW << "x"
                  << cellH;
            }
            ASSERT_EQ(img.alpha, want.alpha) << "pass " << pass;
          }
        }
      }
    }
  }
}

}  // namespace
