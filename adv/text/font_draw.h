#pragma once
// The text renderer: Shift-JIS text, one character at a time, in four looks (plain, anti-aliased,
// outlined, both) onto a device context, an opaque surface or a surface with an alpha plane.
// Glyph shapes come from the platform's fonts; supersampling, outlines and blending are ours.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "adv/text/glyph_pixel.h"
#include "platform/font.h"
#include "platform/sjis.h"

class CDirectDrawSurface;
#include "platform/surface.h"
#include "platform/types.h"

// What a surface entry point draws on: the surface's pixels and, for layers, its alpha plane
// (one byte a pixel, `alphaPitch` bytes from row to row).
struct FontTarget {
  plat::PixelMap pixels;
  u8* alpha = nullptr;
  i32 alphaPitch = 0;
};

class CFontDraw {
 public:
  // One work image: a 640 × 480 24-bit top-down DIB section selected into its own context.
  struct WorkImage {
    std::unique_ptr<plat::PixelMemory> bitmap;
    plat::TextDC context;
    u8* pixels = nullptr;
    // Where the image may hold non-zero bytes: clearing touches only this part.
    RECT dirty;

    u8* At(i32 x, i32 y) const {
      return pixels + static_cast<std::ptrdiff_t>(y) * context.map.pitch + 3 * x;
    }
    // The blue bytes as coverage samples.
    glyph::Samples Samples() const { return {pixels, context.map.pitch}; }
  };

  static constexpr i32 kWorkWidth = 640;
  static constexpr i32 kWorkHeight = 480;

  CFontDraw() = default;
  virtual ~CFontDraw();
  CFontDraw(const CFontDraw&) = delete;
  CFontDraw& operator=(const CFontDraw&) = delete;

  void Init();
  bool CreateWorkBitmaps();

  bool SetColor(i32 r, i32 g, i32 b);
  bool SetSize(i32 width, i32 height);
  bool SetPos(i32 x, i32 y);
  bool SetWeight(i32 level);
  bool SetMode(i32 mode);
  bool SetFaceName(const char* name);

  bool DrawToDC(plat::DeviceContext* target, const char* text);
  bool DrawToSurface(CDirectDrawSurface* target, const char* text);
  bool DrawToLayer(CDirectDrawSurface* target, const char* text);
  // The same onto a device context with text state, and onto locked pixels.
  bool DrawToDC(plat::TextDC* target, const char* text);
  bool DrawToSurface(const FontTarget& target, const char* text);
  bool DrawToLayer(const FontTarget& target, const char* text);
  bool BuildFont(plat::TextDC* context);

  // Device-context members.
  bool DrawPlainDC(plat::TextDC* target, const char* text);
  bool DrawSmoothDC(plat::TextDC* target, const char* text);
  bool DrawOutlineDC(plat::TextDC* target, const char* text);
  bool DrawSmoothOutlineDC(plat::TextDC* target, const char* text);
  // Opaque surfaces.
  bool DrawSmooth555(const FontTarget& target, const char* text);
  bool DrawSmooth565(const FontTarget& target, const char* text);
  bool DrawSmooth888(const FontTarget& target, const char* text);
  bool DrawSmooth8888(const FontTarget& target, const char* text);
  bool DrawSmoothOutline555(const FontTarget& target, const char* text);
  bool DrawSmoothOutline565(const FontTarget& target, const char* text);
  bool DrawSmoothOutline888(const FontTarget& target, const char* text);
  bool DrawSmoothOutline8888(const FontTarget& target, const char* text);
  // Surfaces with an alpha plane.
  bool DrawLayerPlain555(const FontTarget& target, const char* text);
  bool DrawLayerPlain565(const FontTarget& target, const char* text);
  bool DrawLayerPlain888(const FontTarget& target, const char* text);
  bool DrawLayerPlain8888(const FontTarget& target, const char* text);
  bool DrawLayerSmoothDIB(const FontTarget& target, const char* text);
  bool DrawLayerSmooth555(const FontTarget& target, const char* text);
  bool DrawLayerSmooth565(const FontTarget& target, const char* text);
  bool DrawLayerSmooth888(const FontTarget& target, const char* text);
  bool DrawLayerSmooth8888(const FontTarget& target, const char* text);
  bool DrawLayerOutline555(const FontTarget& target, const char* text);
  bool DrawLayerOutline565(const FontTarget& target, const char* text);
  bool DrawLayerOutline888(const FontTarget& target, const char* text);
  bool DrawLayerOutline8888(const FontTarget& target, const char* text);
  bool DrawLayerSmoothOutline555(const FontTarget& target, const char* text);
  bool DrawLayerSmoothOutline565(const FontTarget& target, const char* text);
  bool DrawLayerSmoothOutline888(const FontTarget& target, const char* text);
  bool DrawLayerSmoothOutline8888(const FontTarget& target, const char* text);

  // Read access for tests and callers that restore settings.
  const char* FaceName() const { return m_szFaceName; }
  i32 Weight() const { return m_nWeight; }
  const std::array<i32, 3>& Color() const { return m_Color; }
  const std::array<i32, 2>& Pos() const { return m_Pos; }
  const std::array<i32, 2>& Size() const { return m_Size; }
  u32 Mode() const { return m_dwMode; }
  const WorkImage& Work(int index) const { return m_Work[index]; }

  // What a layer member puts on the pixels of a character's box: an opacity (0 leaves the pixel
  // alone) and a colour (0xRRGGBB) each, over a part of the box. The same character in the same
  // font, cell, colour and format always gives the same tile, so tiles are kept.
  struct GlyphTile {
    i32 i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    std::vector<u8> opacity;
    std::vector<u32> colour;
  };

 private:
  struct TileKey {
    u32 kind;
    u32 format;
    u64 font;  // plat::FontId
    u32 code;
    std::array<i32, 3> color;
    std::array<i32, 2> size;
    bool operator==(const TileKey&) const = default;
  };
  struct TileKeyHash {
    std::size_t operator()(const TileKey& k) const;
  };
  // The kept tile for the character, or `scratch` when it cannot be kept; `fresh` when the
  // tile has to be made.
  GlyphTile* CachedTile(u32 kind, u32 format, const char* text, const std::array<i32, 3>& color,
                        const std::array<i32, 2>& size, GlyphTile* scratch, bool* fresh);
  template <typename F>
  void ApplyTile(const FontTarget& target, const GlyphTile& tile);

  // The settings that a rasteriser changes while it draws and puts back afterwards.
  struct SavedState {
    std::array<i32, 3> color;
    std::array<i32, 2> size;
  };
  SavedState BeginGlyph(bool supersampled);
  void EndGlyph(plat::TextDC* context, const SavedState& saved);
  void ReleaseFont(plat::TextDC* context);
  void ClearWork(int index, i32 rows, i32 columns);
  void MarkDirty(int index, const RECT& rect);
  // Draws the text into W0 at (x, y); answers the box of the glyphs drawn (empty for none).
  RECT DrawGlyph(i32 x, i32 y, const char* text, i32 length);
  plat::PixelMap ColourMap() const;

  template <typename F>
  bool SmoothOpaque(const FontTarget& target, const char* text);
  template <typename F>
  bool SmoothOutlineOpaque(const FontTarget& target, const char* text);
  template <typename F>
  bool LayerPlain(const FontTarget& target, const char* text);
  template <typename F, bool kEightLevels>
  bool LayerSmooth(const FontTarget& target, const char* text);
  template <typename F, bool kSmooth>
  bool LayerOutline(const FontTarget& target, const char* text);
  template <typename F>
  void OutlineStage1(const FontTarget& target, i32 w, i32 h, const std::array<i32, 3>& colour,
                     bool keepBackground, bool writeMask, const RECT& drawn);

  // Calls fn(cell, length) for each character of the text (one or two bytes and a NUL), at
  // most `limit` of them. A lead byte followed by the NUL ends the text: half a character is not
  // taken.
  template <typename Fn>
  static void ForEachSplit(const char* text, Fn fn, i32 limit = 1024) {
    i32 n = 0;
    for (const char* p = text; *p != '\0' && n < limit; ++n) {
      const bool wide = sjis::IsLead(*p);
      if (wide && p[1] == '\0') return;
      const char cell[3] = {p[0], wide ? p[1] : '\0', '\0'};
      fn(static_cast<const char*>(cell), wide ? 2 : 1);
      p += wide ? 2 : 1;
    }
  }

  using SurfaceMember = bool (CFontDraw::*)(const FontTarget&, const char*);
  bool ForEachCell(const FontTarget& target, const char* text, SurfaceMember member);
  template <typename Fn>
  bool ForEachCell(const char* text, Fn draw);

  plat::PixelMemory m_ColorBuffer;
  // Scratch of the outline members, made once: the samples around a glyph, one byte each, and
  // the ring class of one row of them.
  std::vector<u8> m_Samples;
  std::vector<u8> m_Rings;
  std::unordered_map<TileKey, GlyphTile, TileKeyHash> m_Tiles;
  std::array<WorkImage, 4> m_Work;
  plat::HFONT m_hFont = nullptr;
  plat::HFONT m_hReplacedFont = nullptr;
  char m_szFaceName[260] = {};
  i32 m_nWeight = 0;
  std::array<i32, 3> m_Color = {};
  std::array<i32, 2> m_Pos = {};
  std::array<i32, 2> m_Size = {};
  u32 m_dwMode = 0;
};
