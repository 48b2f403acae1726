/*
 * Draws Shift-JIS text on device contexts, on surfaces, and on surfaces with an alpha plane. An
 * entry point locks a surface target, picks a drawing member by mode and pixel format, and runs it
 * cell by cell. The smooth device-context members draw each glyph at double size into work image
 * 0, combine it with a copy of the background in another work image, and copy the result back.
 * Position, colour, size and font are shared members that change while drawing and are put back
 * afterwards, so calls on one object must not overlap. Init comes before any drawing.
 */
#include "adv/text/font_draw.h"

#include <algorithm>
#include <cstring>

#include "adv/text/glyph_dc_pixels.h"
#include "adv/text/glyph_pixel.h"
#include "engine/direct_draw_manager.h"
#include "engine/direct_draw_surface.h"
#include "platform/sjis.h"

namespace {

constexpr i32 kMaxSmoothOutlineCells = 256;
constexpr i32 kLayerPlainBelowHeight = 13;

}  // namespace

CFontDraw::~CFontDraw() {
  for (WorkImage& w : m_Work) ReleaseFont(&w.context);
}

void CFontDraw::Init() {
  CreateWorkBitmaps();
  // The colour buffer takes the screen's format as it is now, so the display has to be set up
  // before Init.
  const u32 code = g_DirectDrawManager.GetPixelFormat();
  m_ColorBuffer.Allocate(kWorkWidth, kWorkHeight, code, 1);
  m_Samples.assign(static_cast<std::size_t>(kWorkWidth) * kWorkHeight, 0);
  m_Rings.assign(kWorkWidth, 0);
  m_hFont = nullptr;
  m_hReplacedFont = nullptr;
  sjis::CopyField(m_szFaceName, sizeof m_szFaceName, "ＭＳ ゴシック");
  m_Color = {255, 255, 255};
  m_nWeight = 400;
  m_Pos = {0, 0};
  m_Size = {20, 20};
  m_dwMode = 0;
}

bool CFontDraw::CreateWorkBitmaps() {
  for (WorkImage& w : m_Work) {
    w.bitmap = plat::CreateDibSection(kWorkWidth, kWorkHeight);
    if (!w.bitmap) return false;
    w.context = plat::TextDC{};
    w.context.map = w.bitmap->Map();
    w.pixels = w.context.map.bits;
    w.dirty = RECT{};
    // Turns on bounds tracking with an empty box; DrawGlyph depends on it to learn which pixels a
    // glyph touched.
    plat::SetBoundsRect(&w.context, nullptr, plat::DCB_ENABLE | plat::DCB_RESET);
  }
  return true;
}

bool CFontDraw::SetColor(i32 r, i32 g, i32 b) {
  m_Color = {std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)};
  return true;
}

bool CFontDraw::SetSize(i32 width, i32 height) {
  m_Size = {std::max(width, 0), std::max(height, 0)};
  return true;
}

bool CFontDraw::SetPos(i32 x, i32 y) {
  m_Pos = {x, y};
  return true;
}

bool CFontDraw::SetWeight(i32 level) {
  // Levels 0 to 10 become weights 0 to 1000: 4 gives 400, the weight set by Init, and 12 gives
  // 1000.
  m_nWeight = level < 0 ? 0 : std::min(level, 10) * 100;
  return true;
}

bool CFontDraw::SetMode(i32 mode) {
  // A mode out of range leaves the old one in force. Modes 1 and 5 are accepted, but DrawToDC and
  // DrawToSurface draw nothing for them.
  if (mode < 0 || mode > 5) return false;
  m_dwMode = static_cast<u32>(mode);
  return true;
}

bool CFontDraw::SetFaceName(const char* name) {
  sjis::CopyField(m_szFaceName, sizeof m_szFaceName, name ? name : "");
  return true;
}

// Creates a font from the current face, height and weight and selects it into the context. Pair
// each call with ReleaseFont on the same context before the next one, since there is room for a
// single font handle and a second call would overwrite it. m_Size[0] is not used here; it spaces
// the cells and sizes the copied boxes.
bool CFontDraw::BuildFont(plat::TextDC* context) {
  plat::LOGFONTA lf;
  lf.lfHeight = m_Size[1];
  lf.lfWeight = m_nWeight;
  lf.lfCharSet = plat::DEFAULT_CHARSET;
  lf.lfClipPrecision = 0x90;
  sjis::CopyField(lf.lfFaceName, plat::LF_FACESIZE, m_szFaceName);
  plat::SetBkMode(context, plat::TRANSPARENT);
  plat::SetTextColor(context, plat::RGB(m_Color[0], m_Color[1], m_Color[2]));
  m_hFont = plat::CreateFontIndirectA(&lf);
  if (m_hFont) m_hReplacedFont = plat::SelectObject(context, m_hFont);
  return true;
}

void CFontDraw::ReleaseFont(plat::TextDC* context) {
  if (!m_hFont) return;
  // The earlier font goes back first, because GDI does not delete a font that is still selected
  // into a context.
  plat::SelectObject(context, m_hReplacedFont);
  plat::DeleteObject(m_hFont);
  m_hFont = nullptr;
  m_hReplacedFont = nullptr;
}

// Switches to colour 1, 1, 1, so a glyph leaves ones on the zeroed work image, to be read as
// samples and not as a colour. Supersampling doubles the size, 20 by 20 becoming 40 by 40. Callers
// must read the real colour and size before this call, and hand the returned state to EndGlyph
// together with work image 0's context.
CFontDraw::SavedState CFontDraw::BeginGlyph(bool supersampled) {
  const SavedState saved{m_Color, m_Size};
  m_Color = {1, 1, 1};
  if (supersampled) m_Size = {std::max(2 * m_Size[0], 0), std::max(2 * m_Size[1], 0)};
  BuildFont(&m_Work[0].context);
  return saved;
}

void CFontDraw::EndGlyph(plat::TextDC* context, const SavedState& saved) {
  ReleaseFont(context);
  m_Color = saved.color;
  m_Size = saved.size;
}

// Zeroes the part of the dirty rectangle that lies within the given rows and columns, counted from
// the top left corner. Rows come before columns in the arguments.
void CFontDraw::ClearWork(int index, i32 rows, i32 columns) {
  WorkImage& w = m_Work[index];
  rows = std::clamp(rows, 0, kWorkHeight);
  columns = std::clamp(columns, 0, kWorkWidth);
  // Outside its dirty part the image is already zero.
  const i32 x0 = std::max(w.dirty.left, 0), x1 = std::min(w.dirty.right, columns);
  const i32 y0 = std::max(w.dirty.top, 0), y1 = std::min(w.dirty.bottom, rows);
  // The x0 < x1 test keeps an empty overlap from giving memset a negative length.
  for (i32 y = y0; y < y1 && x0 < x1; ++y) std::memset(w.At(x0, y), 0, 3 * (x1 - x0));
  // A dirty rectangle that reaches past the cleared area is kept whole: with a right edge of 56
  // and 40 columns, the rest is still known to a later, wider clear.
  if (w.dirty.right <= columns && w.dirty.bottom <= rows) w.dirty = RECT{};
}

void CFontDraw::MarkDirty(int index, const RECT& r) {
  RECT& d = m_Work[index].dirty;
  // An empty rectangle must not join the union, or its corner would stretch the dirty part for
  // nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (d.right <= d.left || d.bottom <= d.top) {
    d = r;
    return;
  }
  d = RECT{std::min(d.left, r.left), std::min(d.top, r.top), std::max(d.right, r.right),
           std::max(d.bottom, r.bottom)};
}

RECT CFontDraw::DrawGlyph(i32 x, i32 y, const char* text, i32 length) {
  plat::TextDC* dc = &m_Work[0].context;
  plat::TextOutA(dc, x, y, text, length);
  RECT drawn;
  // Reads the box touched by this glyph and resets it, so the next glyph is measured by itself.
  // The box follows the pixels drawn, which may go beyond the nominal cell.
  plat::GetBoundsRect(dc, &drawn, plat::DCB_RESET);
  MarkDirty(0, drawn);
  return drawn;
}

plat::PixelMap CFontDraw::ColourMap() const { return m_ColorBuffer.Map(); }

// --- Entry points ----------------------------------------------------------------------------

namespace {

// The locked pixels of a surface (rows `pitch` bytes apart, as the surface really has them) and
// its alpha plane; no pixels when the surface has none.
FontTarget LockTarget(CDirectDrawSurface* surface) {
  FontTarget t;
  u8* bits = surface ? surface->Lock() : nullptr;
  if (!bits) return t;
  t.pixels = plat::PixelMap{bits, surface->GetWidth(), surface->GetHeight(), surface->GetPitch(),
                            surface->GetPixelFormat()};
  CPlane8& alpha = surface->GetAlphaPlane();
  // The plane is used only if it matches the surface in size, so that one pair of coordinates fits
  // both.
  if (alpha.GetPixels() && alpha.GetWidth() == t.pixels.width &&
      alpha.GetHeight() == t.pixels.height) {
    t.alpha = alpha.GetPixels();
    t.alphaPitch = alpha.GetWidth();
  }
  return t;
}

}  // namespace

bool CFontDraw::DrawToDC(plat::DeviceContext* target, const char* text) {
  if (!target) return true;
  plat::TextDC dc;
  dc.map = target->map;
  return DrawToDC(&dc, text);
}

bool CFontDraw::DrawToSurface(CDirectDrawSurface* target, const char* text) {
  const FontTarget t = LockTarget(target);
  // No pixels means nothing was locked, so Unlock is skipped.
  if (!t.pixels.bits) return true;
  const bool result = DrawToSurface(t, text);
  target->Unlock();
  return result;
}

bool CFontDraw::DrawToLayer(CDirectDrawSurface* target, const char* text) {
  const FontTarget t = LockTarget(target);
  // Reported as a failure here, whereas DrawToSurface returns true in the same case.
  if (!t.pixels.bits) return false;
  const bool result = DrawToLayer(t, text);
  target->Unlock();
  return result;
}

bool CFontDraw::DrawToDC(plat::TextDC* target, const char* text) {
  switch (m_dwMode) {
    case 0:
      return DrawPlainDC(target, text);
    case 2:
      return DrawSmoothDC(target, text);
    case 3:
      return DrawOutlineDC(target, text);
    case 4:
      return DrawSmoothOutlineDC(target, text);
    default:
      return true;
  }
}

// Calls draw once per character with m_Pos set to that cell, then restores position and colour. A
// two-byte character advances by the full width and a single byte by half: at width 20 from x =
// 100, a single byte followed by a two-byte character start at 100 and 110, and the next cell at
// 130. The advance reads m_Size after draw returns, so a member that doubles the size must have
// put it back.
template <typename Fn>
bool CFontDraw::ForEachCell(const char* text, Fn draw) {
  const std::array<i32, 2> origin = m_Pos;
  const std::array<i32, 3> colour = m_Color;
  i32 x = origin[0];
  ForEachSplit(text, [&](const char* cell, i32 length) {
    m_Pos = {x, origin[1]};
    draw(cell);
    x += length == 2 ? m_Size[0] : (m_Size[0] >> 1);
  });
  m_Pos = origin;
  SetColor(colour[0], colour[1], colour[2]);
  return true;
}

bool CFontDraw::ForEachCell(const FontTarget& target, const char* text, SurfaceMember member) {
  return ForEachCell(text, [&](const char* cell) {
    // A null member leaves the target untouched, and the call still returns true.
    if (member) (this->*member)(target, cell);
  });
}

namespace {

// The member of a row of the dispatch tables for a screen format code (null: nothing drawn).
template <typename M>
M ByFormat(u32 code, M dib, M f555, M f565, M f888, M f8888) {
  switch (code) {
    case plat::kFormatDib:
      return dib;
    case plat::kFormat555:
      return f555;
    case plat::kFormat565:
      return f565;
    case plat::kFormat888:
      return f888;
    case plat::kFormat8888:
      return f8888;
    default:
      return nullptr;
  }
}

}  // namespace

bool CFontDraw::DrawToSurface(const FontTarget& target, const char* text) {
  const u32 code = g_DirectDrawManager.GetPixelFormat();
  // Every surface has the screen's format; one that does not is not drawn on.
  if (target.pixels.format != code) return true;
  plat::TextDC dc;
  dc.map = target.pixels;
  // Modes 0 and 3 go through the device-context members in every format. The smooth modes do so
  // only for the DIB format, which has no surface member in the tables below.
  const bool throughDC = m_dwMode == 0 || m_dwMode == 3 || code == plat::kFormatDib;
  if (throughDC && m_dwMode != 1 && m_dwMode != 5) {
    return ForEachCell(text, [&](const char* cell) { DrawToDC(&dc, cell); });
  }
  SurfaceMember member = nullptr;
  if (m_dwMode == 2) {
    member =
        ByFormat<SurfaceMember>(code, nullptr, &CFontDraw::DrawSmooth555, &CFontDraw::DrawSmooth565,
                                &CFontDraw::DrawSmooth888, &CFontDraw::DrawSmooth8888);
  } else if (m_dwMode == 4) {
    member = ByFormat<SurfaceMember>(
        code, nullptr, &CFontDraw::DrawSmoothOutline555, &CFontDraw::DrawSmoothOutline565,
        &CFontDraw::DrawSmoothOutline888, &CFontDraw::DrawSmoothOutline8888);
  }
  return ForEachCell(target, text, member);
}

bool CFontDraw::DrawToLayer(const FontTarget& target, const char* text) {
  const plat::PixelMap& map = target.pixels;
  // The comparison is strict, so a box that ends exactly at the edge is refused: on a 640-wide map
  // a 40-wide cell fits at x = 599 but not at 600.
  if (!(m_Pos[0] >= 0 && m_Pos[1] >= 0 && m_Pos[0] + m_Size[0] < map.width &&
        m_Pos[1] + m_Size[1] < map.height)) {
    return false;
  }
  const u32 code = g_DirectDrawManager.GetPixelFormat();
  // The layer members need the alpha plane; without one nothing is drawn, yet the call counts as
  // done.
  if (map.format != code || !target.alpha) return true;
  // Text 12 high is drawn plain whatever the mode, while at 13 the chosen mode applies.
  const u32 mode = m_Size[1] < kLayerPlainBelowHeight ? 0 : m_dwMode;
  SurfaceMember member = nullptr;
  switch (mode) {
    case 0:
      // The DIB format shares the 888 members in each mode except smooth, which has a member of
      // its own.
      member =
          ByFormat<SurfaceMember>(code, &CFontDraw::DrawLayerPlain888,
                                  &CFontDraw::DrawLayerPlain555, &CFontDraw::DrawLayerPlain565,
                                  &CFontDraw::DrawLayerPlain888, &CFontDraw::DrawLayerPlain8888);
      break;
    case 2:
      member =
          ByFormat<SurfaceMember>(code, &CFontDraw::DrawLayerSmoothDIB,
                                  &CFontDraw::DrawLayerSmooth555, &CFontDraw::DrawLayerSmooth565,
                                  &CFontDraw::DrawLayerSmooth888, &CFontDraw::DrawLayerSmooth8888);
      break;
    case 3:
      member = ByFormat<SurfaceMember>(
          code, &CFontDraw::DrawLayerOutline888, &CFontDraw::DrawLayerOutline555,
          &CFontDraw::DrawLayerOutline565, &CFontDraw::DrawLayerOutline888,
          &CFontDraw::DrawLayerOutline8888);
      break;
    case 4:
      member = ByFormat<SurfaceMember>(
          code, &CFontDraw::DrawLayerSmoothOutline888, &CFontDraw::DrawLayerSmoothOutline555,
          &CFontDraw::DrawLayerSmoothOutline565, &CFontDraw::DrawLayerSmoothOutline888,
          &CFontDraw::DrawLayerSmoothOutline8888);
      break;
    default:
      break;
  }
  return ForEachCell(target, text, member);
}

// --- Device-context members ------------------------------------------------------------------

namespace {

// The text colour (R, G, B, each 0 to 255) as a 24-bit pixel's bytes.
plat::Bgr PixelColour(const std::array<i32, 3>& rgb) {
  return {static_cast<u8>(rgb[2]), static_cast<u8>(rgb[1]), static_cast<u8>(rgb[0])};
}

}  // namespace

bool CFontDraw::DrawPlainDC(plat::TextDC* target, const char* text) {
  BuildFont(target);
  const i32 length = static_cast<i32>(std::strlen(text));
  for (i32 b = 0; b < length; b += 2) {
    // The pair at byte b is placed m_Size[0] * b to the right, so at width 20 the pair at byte 2
    // starts 40 pixels on. An odd last byte is drawn alone. A cell from ForEachCell takes a single
    // pass.
    plat::TextOutA(target, m_Pos[0] + m_Size[0] * b, m_Pos[1], text + b, std::min(2, length - b));
  }
  ReleaseFont(target);
  return true;
}

bool CFontDraw::DrawSmoothDC(plat::TextDC* target, const char* text) {
  // Colour and size are read before BeginGlyph replaces them; w and h stay at the undoubled size
  // below.
  const plat::Bgr colour = PixelColour(m_Color);
  const i32 w = m_Size[0];
  const i32 h = m_Size[1];
  const SavedState saved = BeginGlyph(true);
  const glyph::Samples s = m_Work[0].Samples();
  i32 x = m_Pos[0];
  const i32 y = m_Pos[1];
  ForEachSplit(text, [&](const char* cell, i32 length) {
    plat::SIZE extent;
    if (!plat::GetTextExtentPoint32A(target, cell, length, &extent)) extent.cx = 0;
    // The target box is 2w by h, so its doubled form is 4w by 2h, with a margin of 8 on every
    // side. For a size of 20 by 20 that makes 56 rows and 96 columns.
    ClearWork(0, 2 * h + 16, 4 * w + 16);
    DrawGlyph(8, 8, cell, length);
    // Starting 4 pixels up and left puts target pixel (x, y) at (4, 4), which matches the glyph's
    // origin (8, 8) at double scale.
    plat::BitBlt(m_Work[2].context, 0, 0, 4 * w + 8, 2 * h + 8, *target, x - 4, y - 4);
    // No DrawGlyph call records what the blend writes to image 1, so its box is noted by hand.
    MarkDirty(1, RECT{4, 4, 4 + 2 * w, 4 + h});
    // Keeps the doubled box inside the work image: 10 covers the origin at 8 and two samples
    // beyond the end.
    const i32 bw = std::min(2 * w, (kWorkWidth - 10) / 2);
    const i32 bh = std::min(h, (kWorkHeight - 10) / 2);
    glyph::BlendCoverage8(s, m_Work[2].context.map, m_Work[1].context.map, colour, bw, bh);
    plat::BitBlt(*target, x, y, 2 * w, h, m_Work[1].context, 4, 4);
    // The advance matters when the text holds several cells; DrawToSurface passes them one at a
    // time.
    x += extent.cx;
  });
  EndGlyph(&m_Work[0].context, saved);
  return true;
}

bool CFontDraw::DrawSmoothOutlineDC(plat::TextDC* target, const char* text) {
  const plat::Bgr colour = PixelColour(m_Color);
  const i32 w = m_Size[0];
  const i32 h = m_Size[1];
  const SavedState saved = BeginGlyph(true);
  const glyph::Samples s = m_Work[0].Samples();
  // The doubled box and the samples two beyond it must stay inside the work images.
  const i32 uEnd = std::min(4 * w, kWorkWidth - 10);
  const i32 vEnd = std::min(2 * h, kWorkHeight - 10);
  i32 x = m_Pos[0];
  const i32 y = m_Pos[1];
  // The text is split first, at most 256 characters, and each advances by 2w.
  ForEachSplit(
      text,
      [&](const char* cell, i32 length) {
        ClearWork(0, 2 * h + 16, 4 * w + 16);
        DrawGlyph(8, 8, cell, length);
        // The background is enlarged twofold, so target pixel (x, y) lands at (8, 8), right under
        // the glyph's origin in image 0. The rings can then be painted at the same scale as the
        // samples.
        plat::StretchBlt(m_Work[3].context, 0, 0, 8 * w + 16, 4 * h + 16, *target, x - 4, y - 4,
                         4 * w + 8, 2 * h + 8);
        glyph::PaintRings(s, m_Work[3].context.map, colour, uEnd, vEnd);
        // Brings the painted picture back to target scale within image 3; the origin moves from
        // (8, 8) to (4, 4), where the copy below picks it up.
        glyph::HalveBox(m_Work[3].context.map, uEnd / 2, vEnd / 2);
        plat::BitBlt(*target, x, y, 2 * w, h, m_Work[3].context, 4, 4);
        x += 2 * w;
      },
      kMaxSmoothOutlineCells);
  // The doubled font was selected into image 0's context, so it is released there and not on the
  // target.
  EndGlyph(&m_Work[0].context, saved);
  return true;
}
