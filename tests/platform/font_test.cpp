#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/sjis.h"

namespace {

using plat::GlyphBitmap;

// Faces alive. Fonts of a replaced source live on to the program's end, after their source.
int g_liveFaces = 0;

// A 3 x 2 solid block per character (or a square of `side` when that is set) whose top row sits
// at the cell's top, advancing 4 pixels; counts how often fonts are opened and glyphs rendered.
struct BlockSource : plat::GlyphSource {
  int opens = 0;
  int renders = 0;
  int side = 0;
  struct Face : plat::GlyphFace {
    BlockSource* owner;
    explicit Face(BlockSource* o) : owner(o) { ++g_liveFaces; }
    ~Face() override { --g_liveFaces; }
    plat::FontMetrics Metrics() const override { return {8, 2}; }
    bool Render(u32, GlyphBitmap* g) override {
      ++owner->renders;
      const int w = owner->side ? owner->side : 3, h = owner->side ? owner->side : 2;
      *g = GlyphBitmap{w, h, 0, 8, 4, std::vector<u8>(std::size_t(w) * h, 1)};
      return true;
    }
  };
  std::unique_ptr<plat::GlyphFace> Open(const plat::LOGFONTA&) override {
    ++opens;
    return std::make_unique<Face>(this);
  }
};

class InjectedFont : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetGlyphSource(&source); }

  plat::HFONT MakeFont(i32 height, const char* face = "Block") {
    plat::LOGFONTA lf;
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, face);
    return plat::CreateFontIndirectA(&lf);
  }

  BlockSource source;
};

struct Canvas {
  plat::PixelMemory mem;
  plat::TextDC dc;
  Canvas(i32 w, i32 h, u32 format) {
    mem.Allocate(w, h, format, 4);
    dc.map = mem.Map();
  }
  int Lit(i32 x, i32 y) const {
    const int bpp = plat::BytesPerPixel(dc.map.format);
    const u8* p = dc.map.Row(y) + x * bpp;
    for (int i = 0; i < bpp; ++i) {
      if (p[i]) return 1;
    }
    return 0;
  }
  std::string Row(i32 y) const {
    std::string s;
    for (i32 x = 0; x < dc.map.width; ++x) s += Lit(x, y) ? '#' : '.';
    return s;
  }
};

TEST_F(InjectedFont, FontsAndGlyphsAreMadeOncePerRequest) {
  const plat::HFONT a = MakeFont(22);
  EXPECT_EQ(a, MakeFont(22));
  EXPECT_NE(a, MakeFont(20));
  EXPECT_EQ(source.opens, 2);
  Canvas c(16, 4, plat::kFormat888);
  plat::SelectObject(&c.dc, a);
  for (int i = 0; i < 5; ++i) plat::TextOutA(&c.dc, 0, 0, "AA", 2);
  EXPECT_EQ(source.renders, 1);
}

// Fonts nothing holds are freed beyond the last few released, whatever stream of face names
// comes; a held font stays whole, and a font made anew never shares an id with an earlier one.
TEST_F(InjectedFont, FontsNothingHoldsAreFreedBeyondTheLastFew) {
  const plat::HFONT held = MakeFont(22);
  const int liveBefore = g_liveFaces;
  std::set<u64> ids = {plat::FontId(held)};
  for (int i = 0; i < 1000; ++i) {
    const plat::HFONT f = MakeFont(22, ("Face" + std::to_string(i)).c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ids.insert(plat::FontId(f)).second) << i;
    EXPECT_TRUE(plat::DeleteObject(f));
    EXPECT_FALSE(plat::DeleteObject(f)) << "deleted more often than made";
  }
  EXPECT_LE(g_liveFaces - liveBefore, 16);
  EXPECT_EQ(MakeFont(22), held);
  Canvas c(16, 4, plat::kFormat888);
  plat::SelectObject(&c.dc, held);
  plat::SetTextColor(&c.dc, plat::RGB(255, 255, 255));
  EXPECT_TRUE(plat::TextOutA(&c.dc, 0, 0, "A", 1));
  EXPECT_EQ(c.Row(0), "###.............");
  // A font released and asked for again soon is the same one, its glyphs kept.
  const int opens = source.opens;
  const plat::HFONT again = MakeFont(30);
  plat::DeleteObject(again);
  EXPECT_EQ(MakeFont(30), again);
  EXPECT_EQ(source.opens, opens + 1);
}

TEST_F(InjectedFont, RenderedGlyphsAreKeptUpToABound) {
  source.side = 512;  // 256 KiB a glyph
  const plat::HFONT f = MakeFont(22);
  Canvas c(4, 4, plat::kFormat888);
  plat::SelectObject(&c.dc, f);
  const char text[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int pass = 0; pass < 2; ++pass) plat::TextOutA(&c.dc, 0, 0, text, 26);
  // 26 glyphs of 256 KiB are more than a font keeps: the second pass renders some again.
  EXPECT_GT(source.renders, 26);
  for (int i = 0; i < 10; ++i) plat::TextOutA(&c.dc, 0, 0, "A", 1);
  EXPECT_LE(source.renders, 26 * 2 + 1);
}

TEST_F(InjectedFont, TextIsClippedOnEverySideAndStopsAtHalfCharacters) {
  Canvas c(10, 3, plat::kFormat565);
  plat::SelectObject(&c.dc, MakeFont(10));
  plat::SetTextColor(&c.dc, plat::RGB(255, 0, 0));
  // Four characters from x = -2: pixels at -2..0, 2..4, 6..8, 10..12 (cut at 10).
  EXPECT_TRUE(plat::TextOutA(&c.dc, -2, 1, "ABCD", 4));
  EXPECT_EQ(c.Row(0), "..........");
  EXPECT_EQ(c.Row(1), "#.###.###.");
  EXPECT_EQ(c.Row(2), "#.###.###.");
  u16 v;
  std::memcpy(&v, c.dc.map.Row(1), 2);
  EXPECT_EQ(v, 0xF800);

  // A lead byte followed by the NUL (or by the end of the length) draws nothing of itself.
  Canvas d(12, 2, plat::kFormat8888);
  plat::SelectObject(&d.dc, MakeFont(10));
  plat::SetTextColor(&d.dc, plat::RGB(1, 1, 1));
  const char half[] = {'A', '\x82', '\0', 'B', '\0'};
  plat::TextOutA(&d.dc, 0, 0, half, 4);
  EXPECT_EQ(d.Row(0), "###.........");
  plat::TextOutA(&d.dc, 0, 1, "A\x82\xa0", 2);
  EXPECT_EQ(d.Row(1), "###.........");
  plat::SIZE size;
  ASSERT_TRUE(plat::GetTextExtentPoint32A(&d.dc, half, 4, &size));
  EXPECT_EQ(size.cx, 4);
  EXPECT_EQ(size.cy, 10);
  ASSERT_TRUE(plat::GetTextExtentPoint32A(&d.dc,
                                          "\x82\xa0"
                                          "AB",
                                          4, &size));
  EXPECT_EQ(size.cx, 12);
}

TEST_F(InjectedFont, BoundsAccumulateTheClippedGlyphBoxes) {
  Canvas c(10, 3, plat::kFormat888);
  plat::SelectObject(&c.dc, MakeFont(10));
  RECT r;
  plat::TextOutA(&c.dc, 0, 0, "A", 1);
  EXPECT_EQ(plat::GetBoundsRect(&c.dc, &r, 0), plat::DCB_RESET);  // not switched on
  plat::SetBoundsRect(&c.dc, nullptr, plat::DCB_ENABLE | plat::DCB_RESET);
  plat::TextOutA(&c.dc, -2, 1, "AB", 2);
  EXPECT_EQ(plat::GetBoundsRect(&c.dc, &r, plat::DCB_RESET), plat::DCB_SET);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 3);
  EXPECT_EQ(plat::GetBoundsRect(&c.dc, &r, 0), plat::DCB_RESET);
}

TEST_F(InjectedFont, NoFontSelectedDrawsNothing) {
  Canvas c(4, 4, plat::kFormat888);
  EXPECT_FALSE(plat::TextOutA(&c.dc, 0, 0, "A", 1));
}

// The installed Japanese gothic, pinned by its path.
constexpr const char* kGothicPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

TEST(SystemFont, JapaneseFaceNamesResolveToInstalledFaces) {
  EXPECT_TRUE(std::filesystem::equivalent(plat::ResolveFontFile("ＭＳ ゴシック"), kGothicPath));
  EXPECT_NE(plat::ResolveFontFile("ＭＳ Ｐゴシック").find("ipagp.ttf"), std::string::npos);
  const auto families = plat::EnumJapaneseFontFamilies();
  ASSERT_FALSE(families.empty());
  EXPECT_EQ(families.front(), "ＭＳ ゴシック");
}

TEST(SystemFont, RendersMonochromeGlyphsInsideTheCell) {
  plat::LOGFONTA lf;
  lf.lfHeight = 22;
  std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
  const plat::HFONT normal = plat::CreateFontIndirectA(&lf);
  lf.lfWeight = 1000;
  const plat::HFONT bold = plat::CreateFontIndirectA(&lf);
  ASSERT_TRUE(normal && bold);

  auto draw = [](plat::HFONT font, int* lit) {
    Canvas c(40, 40, plat::kFormat888);
    plat::SelectObject(&c.dc, font);
    plat::SetTextColor(&c.dc, plat::RGB(10, 20, 30));
    plat::TextOutA(&c.dc, 5, 5, "漢", 2);
    *lit = 0;
    for (i32 y = 0; y < 40; ++y) {
      for (i32 x = 0; x < 40; ++x) {
        const u8* p = c.dc.map.Row(y) + 3 * x;
        if (!c.Lit(x, y)) continue;
        ++*lit;
        EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 30 * 65536 + 20 * 256 + 10);
        EXPECT_TRUE(x >= 5 && x < 5 + 22 && y >= 5 && y < 5 + 22) << x << "," << y;
      }
    }
  };
  int normalLit = 0, boldLit = 0;
  draw(normal, &normalLit);
  draw(bold, &boldLit);
  EXPECT_GT(normalLit, 40);
  EXPECT_GT(boldLit, normalLit);

  Canvas c(4, 4, plat::kFormat888);
  plat::SelectObject(&c.dc, normal);
  plat::SIZE size;
  ASSERT_TRUE(plat::GetTextExtentPoint32A(&c.dc, "漢A", 3, &size));
  EXPECT_EQ(size.cy, 22);
  EXPECT_GE(size.cx, 28);  // an em of about 20 pixels plus a half-width letter
  EXPECT_LE(size.cx, 34);
}

}  // namespace
