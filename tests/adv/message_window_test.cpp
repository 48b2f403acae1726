#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adv/save/system_data.h"
#include "adv/scene/select.h"
#include "adv/script/icon_table.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "adv/text/text_layer.h"
#include "adv/text/text_reveal.h"
#include "engine/scoped_surface_format.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tests/adv/adv_fixture.h"
#include "tools/lib/bmp_writer.h"

namespace {

// Every character is the same 2 × 1 bar at its cell's top-left corner.
struct BarSource : plat::GlyphSource {
  struct Face : plat::GlyphFace {
    plat::FontMetrics Metrics() const override { return {0, 16}; }
    bool Render(u32, plat::GlyphBitmap* g) override {
      *g = plat::GlyphBitmap{2, 1, 0, 0, 2, {1, 1}};
      return true;
    }
  };
  std::unique_ptr<plat::GlyphFace> Open(const plat::LOGFONTA&) override {
    return std::make_unique<Face>();
  }
};

u32 Pixel(CDirectDrawSurface& s, i32 x, i32 y) {
  u32 v;
  std::memcpy(&v, s.Lock() + static_cast<std::ptrdiff_t>(y) * s.GetPitch() + 4 * x, 4);
  return v & 0xFFFFFF;
}
u8 Alpha(CDirectDrawSurface& s, i32 x, i32 y) { return s.GetAlphaPlane().GetRow(y)[x]; }

class MessageWindowTest : public ::testing::Test {
 protected:
  MessageWindowTest() : env(plat::kFormat8888) {
    plat::SetGlyphSource(&glyphs);
    font.Init();
    std::memset(&system, 0, sizeof system);
    context.font = &font;
    context.system = &system;
    context.icons = &icons;
    context.iconPictures = &iconPictures;
    context.isCurrentRead = [this] { return currentRead; };
    std::memset(&window, 0, sizeof window);
    window.speakerIndex = -1;
  }
  ~MessageWindowTest() override { plat::SetGlyphSource(nullptr); }

  void AddCell(const char* ch, i32 x, i32 y, i32 w, i32 h, u8 r, u8 g, u8 b) {
    TextCell& c = window.cells[window.cellCount++];
    std::memset(&c, 0, sizeof c);
    std::memcpy(c.ch, ch, std::strlen(ch));
    c.x = x, c.y = y, c.width = w, c.height = h;
    c.color[0] = r, c.color[1] = g, c.color[2] = b;
  }

  ScopedSurfaceFormat env;
  BarSource glyphs;
  CFontDraw font;
  SystemData system;
  CIconTable icons;
  CIconPictures iconPictures;
  MessageDrawContext context;
  bool currentRead = false;
  MessageWindow window;
};

TEST_F(MessageWindowTest, PageDrawsCellsShadowsRubiesAndColourRules) {
  CDirectDrawSurface panel;
  ASSERT_EQ(panel.Create(120, 60, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  system.Shadow = 1;
  AddCell("\x82\xa0", 10, 10, 22, 22, 200, 0, 0);
  AddCell("\n", 40, 10, 0, 22, 200, 0, 0);
  AddCell("A", 40, 30, 11, 22, 0, 200, 0);
  AddCell("B", 100, 10, 22, 22, 0, 0, 200);  // 100 + 22 is not inside 120: not drawn
  TextCell& ruby = window.rubyCells[window.rubyCellCount++];
  std::memcpy(ruby.ch, "\x82\xa0", 2);
  ruby.x = 60, ruby.y = 2, ruby.width = ruby.height = 7;
  ASSERT_EQ(DrawPageInto(context, &panel, window, 0, 0, 1), 1);
  EXPECT_EQ(Pixel(panel, 10, 10), 0xC80000u);
  EXPECT_EQ(Pixel(panel, 11, 10), 0xC80000u);
  EXPECT_EQ(Alpha(panel, 10, 10), 255);
  EXPECT_EQ(Pixel(panel, 12, 12), 0u);  // the shadow copy, black and opaque
  EXPECT_EQ(Alpha(panel, 12, 12), 255);
  EXPECT_EQ(Pixel(panel, 40, 30), 0x00C800u);
  EXPECT_EQ(Alpha(panel, 100, 10), 0);
  EXPECT_EQ(Pixel(panel, 60, 2), 0xFFFFFFu);  // ruby: white, no shadow
  EXPECT_EQ(Alpha(panel, 62, 4), 0);
  int lit = 0;
  for (i32 y = 0; y < 60; ++y) {
    for (i32 x = 0; x < 120; ++x) lit += Alpha(panel, x, y) != 0;
  }
  EXPECT_EQ(lit, 2 * 2 + 2 * 2 + 2);

  // The speaker's colour with SpeakerTextColor, the read colour over it when allowed.
  window.speakerIndex = 3;
  system.SpeakerTextColor = 1;
  system.SpeakerColors[3] = 0x00102030;  // r 0x30, g 0x20, b 0x10
  DrawPageInto(context, &panel, window, 0, 0, 1);
  EXPECT_EQ(Pixel(panel, 10, 10), 0x302010u);
  system.ReadTextColorOn = 1;
  system.ReadTextColor[0] = 1, system.ReadTextColor[1] = 2, system.ReadTextColor[2] = 3;
  currentRead = true;
  DrawPageInto(context, &panel, window, 0, 0, 0);
  EXPECT_EQ(Pixel(panel, 10, 10), 0x302010u);
  DrawPageInto(context, &panel, window, 5, 0, 1);  // moved by (5, 0)
  EXPECT_EQ(Pixel(panel, 15, 10), 0x010203u);
  EXPECT_EQ(Alpha(panel, 10, 10), 0);
}

TEST_F(MessageWindowTest, IconCellsDrawTheirPictureScaledToTheCell) {
  // A 25 × 25 opaque icon, drawn into 22-pixel cells at 22 / 25 of its size.
  tools::Picture icon{25, 25, std::vector<u8>(25 * 25 * 3, 0x40), std::vector<u8>(25 * 25, 255)};
  const auto bmp = tools::WriteBmp24(icon);
  auto archive = advtest::MakeArchive({{"heart.bmp", std::string(bmp.begin(), bmp.end())}});
  ASSERT_TRUE(archive);
  context.pictures = archive.get();
  icons.Add("heart", "heart.bmp");
  AddCell("\x81\xa1", 4, 6, 22, 22, 0, 0, 0);
  window.cells[0].icon = 1;
  window.cells[0].iconRow = static_cast<u8>(icons.Find("heart"));
  AddCell("\x81\xa1", 40, 6, 22, 22, 0, 0, 0);
  window.cells[1].icon = 1;
  window.cells[1].iconRow = 255;  // a key not in the table draws nothing
  CDirectDrawSurface panel;
  ASSERT_EQ(panel.Create(80, 40, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  DrawPageInto(context, &panel, window, 0, 0, 0);
  // The picture lands in a square of 25 × 901 / 1024 = 21 pixels at the cell's corner (its edge
  // pixels are sampled against what lies past the picture, so only the inside is its colour).
  const i32 side = 25 * (22 * 1024 / 25) / 1024;
  int lit = 0;
  for (i32 y = 0; y < 40; ++y) {
    for (i32 x = 0; x < 80; ++x) {
      if (!Alpha(panel, x, y)) continue;
      ++lit;
      EXPECT_TRUE(x >= 4 && x < 4 + side && y >= 6 && y < 6 + side) << x << "," << y;
    }
  }
  EXPECT_GT(lit, (side - 1) * (side - 1));
  const u32 inside = Pixel(panel, 10, 12) & 0xFF;
  EXPECT_NEAR(static_cast<int>(inside), 0x40, 2);  // the truncating bilinear tables
}

TEST_F(MessageWindowTest, StringsAdvanceByCharacterAndStopAtTheEdge) {
  CDirectDrawSurface layer;
  ASSERT_EQ(layer.Create(60, 40, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  ClearLayerImage(&layer);
  const char text[] = {'A', '\x82', '\xa0', 'B', '\x82', '\0'};
  DrawString(context, &layer, text, 3, 5, 14, 14, 255, 255, 255, 0);
  // A at 3, the wide character at 3 + 7, B at 10 + 14; the half character at the end nothing.
  for (i32 x : {3, 10, 24}) EXPECT_EQ(Alpha(layer, x, 5), 255) << x;
  int lit = 0;
  for (i32 x = 0; x < 60; ++x) lit += Alpha(layer, x, 5) != 0;
  EXPECT_EQ(lit, 6);
  // A character that does not fit is skipped and the position stays.
  ClearLayerImage(&layer);
  DrawString(context, &layer, "AAAAAAAAAA", 30, 5, 14, 14, 255, 255, 255, 0);
  lit = 0;
  for (i32 x = 0; x < 60; ++x) lit += Alpha(layer, x, 5) != 0;
  EXPECT_EQ(lit, 2 * 3);  // at 30, 37, 44; 51 + 14 is past 60

  // The opaque variant at 22 × 22 (advancing 11 for single bytes) clips a negative start on
  // the left, plain and anti-aliased alike.
  CDirectDrawSurface opaque;
  ASSERT_EQ(opaque.Create(60, 40, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  DrawString22(context, &opaque, "AAA", -12, 3, 255, 0, 0, 0);
  for (i32 x : {0, 10, 11}) EXPECT_EQ(Pixel(opaque, x, 3), 0xFF0000u) << x;
  for (i32 x : {1, 9, 12}) EXPECT_EQ(Pixel(opaque, x, 3), 0u) << x;
  system.AntiAlias = 1;
  CDirectDrawSurface shifted, whole;
  ASSERT_EQ(shifted.Create(60, 40, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  ASSERT_EQ(whole.Create(60, 40, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  DrawString22(context, &shifted, "AAA", -12, 3, 255, 0, 0, 0);
  DrawString22(context, &whole, "AAA", 0, 3, 255, 0, 0, 0);
  lit = 0;
  for (i32 y = 0; y < 30; ++y) {
    for (i32 x = 0; x + 12 < 60; ++x) {
      ASSERT_EQ(Pixel(shifted, x, y), Pixel(whole, x + 12, y)) << x << "," << y;
      lit += Pixel(shifted, x, y) != 0;
    }
    for (i32 x = 55; x < 60; ++x) ASSERT_EQ(Pixel(shifted, x, y), 0u) << x << "," << y;
  }
  EXPECT_GT(lit, 0);
}

class TextLayerTest : public ::testing::Test {
 protected:
  TextLayerTest() : env(plat::kFormat8888) {
    panel.Create(16, 4, plat::DDSCAPS_SYSTEMMEMORY);
    slot.Attach(&panel, 16, 4);
    CDirectDrawSurface* image = slot.GetLayer().GetImage();
    for (i32 y = 0; y < 4; ++y) {
      for (i32 x = 0; x < 16; ++x) {
        const u32 v = 0x010101u * static_cast<u32>(x + 16 * y);
        std::memcpy(image->Lock() + y * image->GetPitch() + 4 * x, &v, 4);
        image->GetAlphaPlane().GetRow(y)[x] = 0xF0;
      }
    }
  }
  std::vector<u8> AlphaRow(i32 y) {
    const u8* row = panel.GetAlphaPlane().GetRow(y);
    return std::vector<u8>(row, row + 16);
  }

  ScopedSurfaceFormat env;
  CDirectDrawSurface panel;
  CTextLayerSlot slot;
};

TEST_F(TextLayerTest, AttachKeepsTheLayerUntilTheTargetOrItsWidthChanges) {
  CDirectDrawSurface* image = slot.GetLayer().GetImage();
  EXPECT_EQ(slot.Attach(&panel, 16, 4), 1u);  // same target: the page drawn stays
  EXPECT_EQ(Pixel(*image, 3, 1), 0x131313u);
  EXPECT_EQ(image->GetAlphaPlane().GetRow(1)[3], 0xF0);

  CDirectDrawSurface wider;
  wider.Create(20, 4, plat::DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(slot.Attach(&wider, 20, 4), 1u);  // another width: a new, cleared layer
  EXPECT_EQ(image->GetWidth(), 20);
  EXPECT_EQ(Pixel(*image, 3, 1), 0u);
  EXPECT_EQ(image->GetAlphaPlane().GetRow(1)[3], 0);
  EXPECT_EQ(slot.Attach(nullptr, 0, 0), 0u);
}

TEST_F(TextLayerTest, BlitCopiesColourAndSetsAlphaByEffect) {
  CTextLayer& layer = slot.GetLayer();
  EXPECT_EQ(layer.Blit(0, 1, 14, 0, 3, 1), 0u);  // past the right edge
  EXPECT_EQ(layer.Blit(7, 1, 0, 0, 4, 1), 1u);   // unknown effect: nothing at all
  EXPECT_EQ(Pixel(panel, 0, 0), 0u);

  EXPECT_EQ(layer.Blit(0, 1, 2, 0, 3, 1), 1u);
  EXPECT_EQ(Pixel(panel, 3, 0), 0x030303u);
  EXPECT_EQ(AlphaRow(0),
            (std::vector<u8>{0, 0, 0xF0, 0xF0, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  layer.Blit(0, 0, 2, 0, 1, 1);
  EXPECT_EQ(AlphaRow(0)[2], 0);
  layer.Blit(1, 35, 0, 1, 2, 1);  // the low 5 bits of the level: 3
  EXPECT_EQ(AlphaRow(1)[0], 0xF0 >> 3);
  layer.Blit(2, 0, 0, 2, 2, 1);  // level 0: no shift either way
  EXPECT_EQ(AlphaRow(2)[1], 0xF0);

  // Waving rows: sin of the shared phase, truncated, in pixel pairs.
  g_TextWavePhase = std::asin(1.0) - 0.01 + 1e-9;  // sin(phase + 0.01) = 1
  layer.Blit(4, 0, 4, 3, 3, 1);
  EXPECT_EQ(AlphaRow(3),
            (std::vector<u8>{0, 0, 0, 0, 0, 0, 0xF0, 0xF0, 0xF0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Pixel(panel, 4, 3), 0x343434u);  // the colours are not shifted
}

TEST_F(TextLayerTest, RevealShowsOneCharacterPerInterval) {
  plat::VirtualClock clock(1000);
  plat::ScopedClock scoped(&clock);
  MessageWindow window;
  std::memset(&window, 0, sizeof window);
  for (int i = 0; i < 3; ++i) {
    window.cells[i].x = 4 * i;
    window.cells[i].width = 4;
    window.cells[i].height = 1;
  }
  window.cellCount = 3;
  auto records = std::make_unique<TextReveal>();
  InitTextRevealFrom(*records, window, 0, 3, 40);
  EXPECT_EQ(records->chars[1].height, 3);
  CTextLayer& layer = slot.GetLayer();
  // First step: character 0 becomes visible; the next step shows it.
  EXPECT_EQ(StepTextReveal(*records, layer, 0), 0);
  EXPECT_EQ(AlphaRow(0)[0], 0);
  EXPECT_EQ(StepTextReveal(*records, layer, 0), 0);
  EXPECT_EQ(AlphaRow(0)[0], 0xF0);
  EXPECT_EQ(AlphaRow(0)[4], 0);
  clock.Advance(40);  // not more than the interval
  StepTextReveal(*records, layer, 0);
  StepTextReveal(*records, layer, 0);
  EXPECT_EQ(AlphaRow(0)[4], 0);
  clock.Advance(1);
  StepTextReveal(*records, layer, 0);
  StepTextReveal(*records, layer, 0);
  EXPECT_EQ(AlphaRow(0)[4], 0xF0);
  clock.Advance(41);
  EXPECT_EQ(StepTextReveal(*records, layer, 0), 0);
  EXPECT_EQ(StepTextReveal(*records, layer, 0), 1);  // the last character ends the reveal
  EXPECT_EQ(AlphaRow(0)[8], 0);                      // and the page is then drawn whole

  // A page that grows keeps what was shown; with nothing new the header stays.
  InitTextRevealFrom(*records, window, 3, 3, 40);
  EXPECT_EQ(records->next, 3);
  EXPECT_EQ(StepTextReveal(*records, layer, 0), 0);
}

TEST_F(TextLayerTest, RevealOfAnOverlongPageStaysInItsRecords) {
  plat::VirtualClock clock(1000);
  plat::ScopedClock scoped(&clock);
  auto window = std::make_unique<MessageWindow>();
  std::memset(window.get(), 0, sizeof *window);
  window->cellCount = kMessageCells;  // 581 cells, 5 more than the records
  auto records = std::make_unique<TextReveal>();
  InitTextReveal(*records, 0, 700);
  EXPECT_EQ(records->count, kRevealChars);
  InitTextRevealFrom(*records, *window, 0, kMessageCells, 0);
  EXPECT_EQ(records->count, kRevealChars);
  int steps = 0;
  while (StepTextReveal(*records, slot.GetLayer(), 0) == 0 && steps < 2000) {
    clock.Advance(1);
    ++steps;
  }
  EXPECT_EQ(steps, kRevealChars);
}

// A choice text is centred on its strip; one too wide to centre starts at the strip's left edge
// (x 130) rather than left of it, where its beginning would be lost.
TEST_F(MessageWindowTest, ChoiceTextsStartInsideTheirStrips) {
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\x82\xa0";
  const struct {
    std::string text;
    i32 left;  // the first lit column
  } cases[] = {{"ab", 400 - 2 * 22 / 4}, {std::string(28, 'a'), 400 - 28 * 22 / 4}, {wide, 130}};
  CSelect box;
  for (u32 i = 0; i < 3; ++i) box.AddChoice(i, 1, cases[i].text);
  CDirectDrawSurface target;
  ASSERT_EQ(target.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  box.Draw(&target, -1, 0, &context);
  for (i32 k = 0; k < 3; ++k) {
    i32 first = -1;
    for (i32 x = 0; x < 800 && first < 0; ++x) {
      for (i32 y = box.ChoiceY(k); y < box.ChoiceY(k) + 30 && first < 0; ++y) {
        if (Pixel(target, x, y) != 0) first = x;
      }
    }
    EXPECT_EQ(first, cases[k].left) << k;
  }
}

}  // namespace
