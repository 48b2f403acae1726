#include "adv/text/font_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/scoped_surface_format.h"

namespace {

// Glyphs drawn from pictures of '#' and '.', placed with their first row and column at the
// point TextOut is given; every font size gets the same picture.
struct PictureSource : plat::GlyphSource {
  std::map<u32, std::vector<std::string>> pictures;
  struct Face : plat::GlyphFace {
    PictureSource* owner;
    explicit Face(PictureSource* o) : owner(o) {}
    plat::FontMetrics Metrics() const override { return {0, 16}; }
    bool Render(u32 code, plat::GlyphBitmap* g) override {
      const auto it = owner->pictures.find(code);
      if (it == owner->pictures.end()) return false;
      const auto& rows = it->second;
      g->height = static_cast<i32>(rows.size());
      g->width = static_cast<i32>(rows[0].size());
      g->left = 0;
      g->top = 0;
      g->advance = g->width;
      for (const std::string& r : rows) {
        for (char c : r) g->bits.push_back(c == '#' ? 1 : 0);
      }
      return true;
    }
  };
  std::unique_ptr<plat::GlyphFace> Open(const plat::LOGFONTA&) override {
    return std::make_unique<Face>(this);
  }
};

// A surface with an alpha plane, in any format, with rows padded past their pixels.
struct Layer {
  plat::PixelMemory pixels;
  std::vector<u8> alpha;
  FontTarget target;
  Layer(i32 w, i32 h, u32 format, i32 rowAlign = 64) {
    pixels.Allocate(w, h, format, rowAlign);
    alpha.assign(static_cast<std::size_t>(w + 5) * h, 0);
    target.pixels = pixels.Map();
    target.alpha = alpha.data();
    target.alphaPitch = w + 5;
  }
  u8* At(i32 x, i32 y) const {
    return target.pixels.Row(y) + x * plat::BytesPerPixel(target.pixels.format);
  }
  u32 Value(i32 x, i32 y) const {
    const u8* p = At(x, y);
    switch (plat::BytesPerPixel(target.pixels.format)) {
      case 2:
        return p[0] | (p[1] << 8);
      case 3:
        return p[0] | (p[1] << 8) | (p[2] << 16);
      default:
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24);
    }
  }
  u8 Alpha(i32 x, i32 y) const { return alpha[y * target.alphaPitch + x]; }
  void Fill(u32 value, u8 a) {
    for (i32 y = 0; y < target.pixels.height; ++y) {
      for (i32 x = 0; x < target.pixels.width; ++x) {
        std::memcpy(At(x, y), &value, plat::BytesPerPixel(target.pixels.format));
        alpha[y * target.alphaPitch + x] = a;
      }
    }
  }
};

class FontDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetGlyphSource(&source); }
  void TearDown() override { plat::SetGlyphSource(nullptr); }

  // A renderer made for a screen format (the colour buffer takes the screen's format).
  std::unique_ptr<CFontDraw> Renderer(u32 format) {
    ScopedSurfaceFormat scoped(format);
    auto fd = std::make_unique<CFontDraw>();
    fd->Init();
    return fd;
  }

  PictureSource source;
};

TEST_F(FontDrawTest, SettingsKeepTheirRanges) {
  auto fd = Renderer(plat::kFormat8888);
  EXPECT_STREQ(fd->FaceName(), "ＭＳ ゴシック");
  EXPECT_EQ(fd->Weight(), 400);
  EXPECT_EQ(fd->Size(), (std::array<i32, 2>{20, 20}));
  const std::pair<i32, i32> weights[] = {{1, 100}, {10, 1000}, {25, 1000}, {-3, 0}, {0, 0}};
  for (auto [level, weight] : weights) {
    fd->SetWeight(level);
    EXPECT_EQ(fd->Weight(), weight) << level;
  }
  fd->SetColor(300, -5, 128);
  EXPECT_EQ(fd->Color(), (std::array<i32, 3>{255, 0, 128}));
  fd->SetSize(-1, 7);
  EXPECT_EQ(fd->Size(), (std::array<i32, 2>{0, 7}));
  EXPECT_TRUE(fd->SetMode(5));
  EXPECT_FALSE(fd->SetMode(6));
  EXPECT_FALSE(fd->SetMode(-1));
  EXPECT_EQ(fd->Mode(), 5u);
}

// Plain text through the surface entry point: characters land at the split positions, the
// position and colour come back, and half a character at the end stops the text.
TEST_F(FontDrawTest, SurfaceSplitsCharactersAndStopsAtHalfCharacters) {
  source.pictures['A'] = {"#"};
  source.pictures[0x82A0] = {"##"};
  source.pictures['B'] = {"#"};
  auto fd = Renderer(plat::kFormat565);
  ScopedSurfaceFormat scoped(plat::kFormat565);
  Layer layer(40, 4, plat::kFormat565);
  fd->SetSize(21, 2);
  fd->SetPos(3, 1);
  fd->SetColor(300, 0, 0);
  fd->SetMode(0);
  EXPECT_TRUE(fd->DrawToSurface(layer.target, "A\x82\xa0"));
  EXPECT_EQ(layer.Value(3, 1), 0xF800u);
  EXPECT_EQ(layer.Value(13, 1), 0xF800u);
  EXPECT_EQ(layer.Value(14, 1), 0xF800u);
  EXPECT_EQ(fd->Pos(), (std::array<i32, 2>{3, 1}));
  EXPECT_EQ(fd->Color(), (std::array<i32, 3>{255, 0, 0}));

  const char half[] = {'A', '\x82', '\0', 'B', '\0'};
  Layer other(40, 4, plat::kFormat565);
  fd->DrawToSurface(other.target, half);
  int lit = 0;
  for (i32 x = 0; x < 40; ++x) lit += other.Value(x, 1) != 0;
  EXPECT_EQ(lit, 1);
}

// A solid glyph covers pixel (1, 1) fully (a16 = 16) and a lone sample gives a16 = 4.
TEST_F(FontDrawTest, AntiAliasedOpaqueBlendsByTheSixteenLevelCoverage) {
  source.pictures['A'] = {
      "######..........", "######..........", "######..........", "######..........",
      "................", "................", "..........#.....",
  };
  auto fd = Renderer(plat::kFormat565);
  ScopedSurfaceFormat scoped(plat::kFormat565);
  Layer layer(20, 8, plat::kFormat565);
  layer.Fill(0x0000, 0);
  fd->SetSize(8, 4);
  fd->SetPos(0, 0);
  fd->SetColor(200, 100, 50);
  fd->SetMode(2);
  fd->DrawToSurface(layer.target, "A");
  const u32 text = ((200 >> 3) << 11) | ((100 >> 2) << 5) | (50 >> 3);
  EXPECT_EQ(layer.Value(1, 1), text);
  // Pixel (5, 3): centre sample (18, 14) of the picture is the lone '#' at (10, 6): a16 = 4.
  const u32 quarter =
      ((((200 >> 3) * 4) >> 4) << 11) | ((((100 >> 2) * 4) >> 4) << 5) | (((50 >> 3) * 4) >> 4);
  EXPECT_EQ(layer.Value(5, 3), quarter);
  // Pixel (3, 0): its centre sample (6, 0) has only L and DL set: a16 = 2.
  const i32 a = 2;
  const u32 expected =
      ((((200 >> 3) * a) >> 4) << 11) | ((((100 >> 2) * a) >> 4) << 5) | (((50 >> 3) * a) >> 4);
  EXPECT_EQ(layer.Value(3, 0), expected);
  EXPECT_EQ(layer.Value(9, 0), 0u);
}

// On a layer: over alpha 0 the text colour and alpha s; over alpha 255 with s = 127 the alpha
// stays 255 and the colour mixes 128 : 127.
TEST_F(FontDrawTest, AntiAliasedLayerCompositesOverTheAlphaPlane) {
  source.pictures['A'] = {".###", "....", "....", "....", ".###"};
  for (u32 format : {plat::kFormat8888, plat::kFormat888, plat::kFormat565, plat::kFormat555}) {
    SCOPED_TRACE(format);
    auto fd = Renderer(format);
    ScopedSurfaceFormat scoped(format);
    Layer layer(20, 20, format);
    // Row 0 over alpha 0, row 2 over alpha 255 of white.
    layer.Fill(0, 0);
    for (i32 x = 0; x < 20; ++x) {
      plat::WritePixel(layer.At(x, 2), format, plat::Bgr{255, 255, 255});
      layer.alpha[2 * layer.target.alphaPitch + x] = 255;
    }
    fd->SetSize(8, 14);
    fd->SetPos(0, 0);
    fd->SetColor(40, 80, 120);
    fd->SetMode(2);
    ASSERT_TRUE(fd->DrawToLayer(layer.target, "A"));
    // Pixel (1, 0): its centre sample is the middle of ".###" (L, R set): a16 = 8, s = 127.
    EXPECT_EQ(layer.Alpha(1, 0), 127);
    const plat::Bgr got = plat::ReadPixel(layer.At(1, 0), format);
    plat::Bgr want{120, 80, 40};
    u8 probe[4] = {};
    plat::WritePixel(probe, format, want);
    want = plat::ReadPixel(probe, format);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    // Pixel (1, 2): the middle of the second ".###": s = 127 over alpha 255.
    EXPECT_EQ(layer.Alpha(1, 2), 255);
    const plat::Bgr white = plat::ReadPixel(layer.At(5, 2), format);
    const plat::Bgr mixed = plat::ReadPixel(layer.At(1, 2), format);
    auto mix = [](int old, int text) { return (old * 128 + text * 127) / 255; };
    plat::WritePixel(
        probe, format,
        plat::Bgr{static_cast<u8>(mix(white.b, 120)), static_cast<u8>(mix(white.g, 80)),
                  static_cast<u8>(mix(white.r, 40))});
    want = plat::ReadPixel(probe, format);
    EXPECT_EQ(mixed.r, want.r);
    EXPECT_EQ(mixed.g, want.g);
    EXPECT_EQ(mixed.b, want.b);
  }
}

// Outlined layer: the glyph in the text colour, ring 1 grey, ring 2 opaque black, the rest of
// the box left transparent; 8888 writes a fourth byte 0 and a grey of 170.
TEST_F(FontDrawTest, OutlinedLayerMarksGlyphAndRings) {
  source.pictures['A'] = {
      "..........", "..........", "..........", "..........", "....##....", "....##....",
  };
  auto fd = Renderer(plat::kFormat8888);
  ScopedSurfaceFormat scoped(plat::kFormat8888);
  Layer layer(30, 20, plat::kFormat8888);
  layer.Fill(0xFF123456, 0);
  fd->SetSize(8, 13);
  fd->SetPos(1, 1);
  fd->SetColor(255, 255, 255);
  fd->SetMode(3);
  ASSERT_TRUE(fd->DrawToLayer(layer.target, "A"));
  // Box pixel (2, 2) covers samples (4..5, 4..5): the glyph.
  EXPECT_EQ(layer.Value(3, 3), 0x00FFFFFFu);
  EXPECT_EQ(layer.Alpha(3, 3), 255);
  // Box pixel (1, 2): samples (2..3, 4..5): (2, *) ring 2, (3, *) ring 1: (0 + 170) × 2 / 4.
  EXPECT_EQ(layer.Value(2, 3), 0x00555555u);
  // Box pixel (2, 1): samples (4..5, 2..3): ring 2 above ring 1.
  EXPECT_EQ(layer.Value(3, 2), 0x00555555u);
  // Box pixel (1, 1): centre (2, 2) is outside every ring: untouched.
  EXPECT_EQ(layer.Value(2, 2), 0xFF123456u);
  EXPECT_EQ(layer.Alpha(2, 2), 0);
  // Box pixel (2, 0): centre (4, 0) is outside; box pixel (2, 3): centre (4, 6) is ring 1.
  EXPECT_EQ(layer.Alpha(3, 1), 0);
  EXPECT_EQ(layer.Alpha(3, 4), 255);
}

// The outline of the device-context member: an isolated glyph pixel gets the text colour
// minus one, wrapping.
TEST_F(FontDrawTest, OutlineDcMarksIsolatedPixels) {
  source.pictures['A'] = {"#..", "...", "..#", "..#"};
  auto fd = Renderer(plat::kFormat888);
  for (int colour : {0, 255}) {
    plat::PixelMemory mem;
    mem.Allocate(20, 20, plat::kFormat888, 4);
    plat::TextDC dc;
    dc.map = mem.Map();
    fd->SetColor(colour, colour, colour);
    fd->SetSize(4, 4);
    fd->SetPos(5, 5);
    fd->SetMode(3);
    fd->DrawToDC(&dc, "A");
    const u8* lone = dc.map.Row(5) + 3 * 5;
    const u8* paired = dc.map.Row(7) + 3 * 7;
    const u8* ring = dc.map.Row(6) + 3 * 6;
    const u8 wrapped = static_cast<u8>(colour - 1);
    EXPECT_EQ(lone[0], wrapped);
    EXPECT_EQ(lone[2], wrapped);
    EXPECT_EQ(paired[1], colour);
    EXPECT_EQ(ring[0], 0);
  }
}

TEST_F(FontDrawTest, LayerBoundsAndSmallCells) {
  source.pictures['A'] = {"################", "################", "################"};
  auto fd = Renderer(plat::kFormat565);
  ScopedSurfaceFormat scoped(plat::kFormat565);
  Layer layer(40, 30, plat::kFormat565);
  fd->SetSize(12, 12);
  fd->SetMode(4);
  fd->SetPos(40 - 12, 0);
  EXPECT_FALSE(fd->DrawToLayer(layer.target, "A"));
  fd->SetPos(40 - 13, 30 - 13);
  EXPECT_TRUE(fd->DrawToLayer(layer.target, ""));
  fd->SetPos(0, 0);
  EXPECT_TRUE(fd->DrawToLayer(layer.target, "A"));
  // Below 13 pixels the plain member draws: hard edges, alpha 255 or untouched.
  for (i32 y = 0; y < 30; ++y) {
    for (i32 x = 0; x < 40; ++x) {
      const u8 a = layer.Alpha(x, y);
      EXPECT_TRUE(a == 0 || a == 255);
    }
  }
  EXPECT_EQ(layer.Alpha(0, 0), 255);
  EXPECT_EQ(layer.Alpha(15, 2), 255);
  EXPECT_EQ(layer.Alpha(16, 0), 0);
  EXPECT_EQ(layer.Alpha(0, 3), 0);
}

// Stale samples in the second work image (left by a device-context draw) must not reach the
// coverage of the anti-aliased outline on layers.
TEST_F(FontDrawTest, StaleWorkImageNeverReachesOutlineCoverage) {
  source.pictures['A'] = {"##############", "##############", "##############",
                          "##############", "##############", "##############"};
  auto draw = [&](bool dirty) {
    auto fd = Renderer(plat::kFormat888);
    ScopedSurfaceFormat scoped(plat::kFormat888);
    if (dirty) {
      plat::PixelMemory mem;
      mem.Allocate(200, 200, plat::kFormat888, 4);
      std::memset(mem.Map().bits, 0xFF, mem.SizeBytes() / 2);
      plat::TextDC dc;
      dc.map = mem.Map();
      fd->SetSize(40, 40);
      fd->SetPos(20, 20);
      fd->SetMode(2);
      fd->DrawToDC(&dc, "A");
    }
    Layer layer(40, 30, plat::kFormat888);
    fd->SetSize(14, 14);
    fd->SetPos(0, 0);
    fd->SetMode(4);
    fd->DrawToLayer(layer.target, "A");
    return layer.alpha;
  };
  EXPECT_EQ(draw(true), draw(false));
}

// Negative positions are clipped on the left, and padded rows give the same picture.
TEST_F(FontDrawTest, ClipsLeftAndHonoursPaddedRows) {
  source.pictures['A'] = {"..######..", ".########.", "##########", "##..##..##"};
  for (u32 format : {plat::kFormat555, plat::kFormat888, plat::kFormat8888}) {
    for (int mode : {2, 4}) {
      SCOPED_TRACE(format * 10 + mode);
      auto fd = Renderer(format);
      ScopedSurfaceFormat scoped(format);
      Layer tight(30, 10, format, 1);
      Layer padded(30, 10, format, 64);
      Layer shifted(30, 10, format, 4);
      fd->SetColor(250, 20, 90);
      fd->SetSize(6, 6);
      fd->SetMode(mode);
      fd->SetPos(4, 1);
      fd->DrawToSurface(tight.target, "A");
      fd->DrawToSurface(padded.target, "A");
      fd->SetPos(-3, 1);
      fd->DrawToSurface(shifted.target, "A");
      for (i32 y = 0; y < 10; ++y) {
        for (i32 x = 0; x < 30; ++x) {
          ASSERT_EQ(tight.Value(x, y), padded.Value(x, y)) << x << "," << y;
          if (x >= 7) {
            ASSERT_EQ(tight.Value(x, y), shifted.Value(x - 7, y)) << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// DIB mode: surfaces are 24-bit pictures whose rows are padded to four bytes. The layer members
// follow the real row length, and mode 2 on opaque surfaces uses the device-context member with
// its eight-level coverage.
TEST_F(FontDrawTest, DibModeSurfacesHonourPaddedRows) {
  source.pictures['A'] = {"..........", "..#######.", "..#######.", "..#######.",
                          "..........", "..........", "........#."};
  auto fd = Renderer(plat::kFormatDib);
  ScopedSurfaceFormat scoped(plat::kFormatDib);
  CDirectDrawSurface surface;
  ASSERT_EQ(surface.Create(45, 20, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  ASSERT_EQ(surface.GetPitch(), 136);
  Layer tight(45, 20, plat::kFormatDib, 1);
  fd->SetSize(6, 14);
  fd->SetColor(200, 100, 40);
  for (int mode : {2, 3, 4}) {
    fd->SetMode(mode);
    fd->SetPos(3 + 12 * (mode - 2), 2);
    ASSERT_TRUE(fd->DrawToLayer(&surface, "A"));
    ASSERT_TRUE(fd->DrawToLayer(tight.target, "A"));
  }
  int written = 0;
  for (i32 y = 0; y < 20; ++y) {
    for (i32 x = 0; x < 45; ++x) {
      const u8* p = surface.GetRow(y) + 3 * x;
      ASSERT_EQ(std::memcmp(p, tight.At(x, y), 3), 0) << x << "," << y;
      ASSERT_EQ(surface.GetAlphaPlane().GetRow(y)[x], tight.Alpha(x, y)) << x << "," << y;
      written += tight.Alpha(x, y) != 0;
    }
  }
  EXPECT_GT(written, 20);

  // Mode 2 onto an opaque DIB: pixel (2, 1) is fully covered (a8 = 8); pixel (4, 3) has one lone
  // sample at its centre (a8 = 1): (background × 7 + colour) >> 3.
  CDirectDrawSurface opaque;
  ASSERT_EQ(opaque.Create(30, 20, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  for (i32 y = 0; y < 20; ++y) std::memset(opaque.GetRow(y), 80, 90);
  fd->SetMode(2);
  fd->SetPos(0, 0);
  fd->SetSize(6, 6);
  EXPECT_TRUE(fd->DrawToSurface(&opaque, "A"));
  const u8* full = opaque.GetRow(1) + 3 * 2;
  EXPECT_EQ(full[0], 40);
  EXPECT_EQ(full[1], 100);
  EXPECT_EQ(full[2], 200);
  const u8* lone = opaque.GetRow(3) + 3 * 4;
  EXPECT_EQ(lone[0], (80 * 7 + 40) >> 3);
  EXPECT_EQ(lone[2], (80 * 7 + 200) >> 3);
}

}  // namespace
