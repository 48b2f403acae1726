#pragma once
// Fonts and text output: the stand-in for GDI's fonts, TextOut, text extents and the list of
// font families. Glyphs come from fontconfig and FreeType (or from a source a test injects) and
// are drawn monochrome: every glyph pixel is fully on in the text colour or left alone. All
// blending of text belongs to the caller.
//
// Face names arrive as Shift-JIS bytes, as the game stores them. The Japanese system face names
// map to installed faces: "ＭＳ ゴシック" to IPAGothic, "ＭＳ Ｐゴシック" to IPAPGothic, and the
// mincho pair to IPAMincho/IPAPMincho; any other name goes to fontconfig as it is.
//
// A font's cell height is its ascent plus its descent (the face's Windows ascent and descent),
// not its em; the baseline lies `ascent` pixels below the cell's top.
//
// Creating a font is cheap: fonts are interned by their request, faces are kept open, and a font
// nothing holds any more is kept (with the glyphs it rendered) among the last few released.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"
#include "platform/window.h"

namespace plat {

inline constexpr int LF_FACESIZE = 32;
inline constexpr u8 DEFAULT_CHARSET = 1;
inline constexpr u8 SHIFTJIS_CHARSET = 128;
inline constexpr u32 TRUETYPE_FONTTYPE = 0x004;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr i32 FW_NORMAL = 400;
inline constexpr i32 FW_BOLD = 700;

// A font request. lfHeight > 0 is the cell height in pixels; lfHeight < 0 asks for an em of
// -lfHeight pixels; 0 is the default of 16 pixels. lfWeight 0 is the face's own weight (400).
struct LOGFONTA {
  i32 lfHeight = 0;
  i32 lfWidth = 0;
  i32 lfEscapement = 0;
  i32 lfOrientation = 0;
  i32 lfWeight = 0;
  u8 lfItalic = 0;
  u8 lfUnderline = 0;
  u8 lfStrikeOut = 0;
  u8 lfCharSet = 0;
  u8 lfOutPrecision = 0;
  u8 lfClipPrecision = 0;
  u8 lfQuality = 0;
  u8 lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

class Font;
// A font lives from its CreateFontIndirectA to the matching DeleteObject (the same request made
// twice gives the same font, held twice); a font that is deleted must no longer be selected.
using HFONT = const Font*;

// 0x00BBGGRR, as GDI packs colours.
using COLORREF = u32;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct SIZE {
  i32 cx = 0;
  i32 cy = 0;
};

// A device context that text can be drawn into: the pixels plus the selected font, the text
// colour and the background mode (text is always drawn without a background), and the bounds
// of what text drawing touched while accumulation is on.
struct TextDC : DeviceContext {
  HFONT font = nullptr;
  COLORREF textColor = 0;
  int bkMode = OPAQUE;
  bool accumulateBounds = false;
  RECT bounds;  // empty while right <= left
};

inline constexpr u32 DCB_RESET = 0x1;
inline constexpr u32 DCB_ACCUMULATE = 0x2;
inline constexpr u32 DCB_SET = DCB_RESET | DCB_ACCUMULATE;
inline constexpr u32 DCB_ENABLE = 0x4;
inline constexpr u32 DCB_DISABLE = 0x8;

// Null when the request has no usable face (no face installed at all).
HFONT CreateFontIndirectA(const LOGFONTA* font);
// False for no font or one already deleted as often as it was created.
bool DeleteObject(HFONT font);
// A number no other font has had in this process: what a cache of drawn text may key on, where
// a font's address may be taken again by a later one.
u64 FontId(HFONT font);
// Selects a font and answers the one it displaced.
HFONT SelectObject(TextDC* dc, HFONT font);
int SetBkMode(TextDC* dc, int mode);
COLORREF SetTextColor(TextDC* dc, COLORREF color);

// Draws `length` bytes of Shift-JIS text with the cell's top-left corner at (x, y), clipped to
// the context's picture on every side. Stops at a NUL, also one that follows a lead byte.
// False when no font is selected.
bool TextOutA(TextDC* dc, i32 x, i32 y, const char* text, i32 length);
// Bounds accumulation: DCB_ENABLE/DCB_DISABLE switch it, DCB_RESET empties the bounds and
// DCB_ACCUMULATE adds `rect`. The answer is DCB_SET when the bounds were not empty before,
// else DCB_RESET.
u32 SetBoundsRect(TextDC* dc, const RECT* rect, u32 flags);
// The accumulated bounds (the boxes of the glyphs drawn, clipped to the picture); emptied when
// flags holds DCB_RESET. DCB_SET when not empty, else DCB_RESET.
u32 GetBoundsRect(TextDC* dc, RECT* rect, u32 flags);
// Width of the text (the sum of the advances) and the cell height of the selected font.
bool GetTextExtentPoint32A(const TextDC* dc, const char* text, i32 length, SIZE* size);

// The families that can show Japanese, as Shift-JIS names: the Japanese system names that
// resolve to an installed face first, then the installed families.
std::vector<std::string> EnumJapaneseFontFamilies();
// EnumFontFamiliesA: `proc` gets each of those families (name cut to the face-name field) as a
// Shift-JIS outline face, the only kind given here, until it answers 0.
void EnumFontFamiliesA(const std::function<int(const LOGFONTA& font, u32 fontType)>& proc);

// Metrics of a font and the glyphs it draws. Glyph bits are one byte per pixel, 0 or 1, rows of
// `width` bytes; `left` is the offset of the first column from the pen, `top` the rows above the
// baseline; `advance` moves the pen.
struct FontMetrics {
  i32 ascent = 0;
  i32 descent = 0;
};
struct GlyphBitmap {
  i32 width = 0;
  i32 height = 0;
  i32 left = 0;
  i32 top = 0;
  i32 advance = 0;
  std::vector<u8> bits;
};

// Where glyph shapes come from. A source opens one face per font request (weight already
// resolved: 400 for 0); the face renders characters by their Shift-JIS code (the byte, or
// lead << 8 | trail).
class GlyphFace {
 public:
  virtual ~GlyphFace() = default;
  virtual FontMetrics Metrics() const = 0;
  virtual bool Render(u32 code, GlyphBitmap* glyph) = 0;
};
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Null when nothing can serve the request.
  virtual std::unique_ptr<GlyphFace> Open(const LOGFONTA& font) = 0;
};

// Replaces the glyph source (null: back to fontconfig and FreeType). Forgets every font and
// glyph; fonts handed out before must not be used afterwards.
void SetGlyphSource(GlyphSource* source);

// The host file that a face name resolves to ("" when none); for tests and the note.
std::string ResolveFontFile(const std::string& sjisFaceName);

}  // namespace plat
