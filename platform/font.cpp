/*
 * Turns a font request into an interned font and draws or measures Shift-JIS text with it, one
 * monochrome glyph at a time. CreateFontIndirectA looks the request up in a process-wide registry
 * and, on a miss, asks the glyph source for a face: a test's source or the fontconfig and FreeType
 * one. Drawing and measuring walk the text by the same character rules and take glyphs from the
 * selected font's cache, which fills on first use. The registry's mutex guards the font table, the
 * glyph caches and the shared FreeType faces. A font has to be created and selected into a context
 * before text calls succeed.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/sjis.h"

namespace plat {

namespace {

constexpr i32 kDefaultHeight = 16;
// Applies only where the face is not bold already: a request of 700 on a regular face is
// thickened, one of 400 is not.
constexpr i32 kSyntheticBoldFrom = 600;

// Japanese system face names (UTF-8) and the installed families that stand in for them.
struct FaceAlias {
  const char* name;
  const char* family;
};
// Names are matched byte for byte, so full-width and ASCII spellings need entries of their own.
// The families must be spelt as fontconfig reports them, because EnumJapaneseFontFamilies compares
// them exactly.
constexpr FaceAlias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},  {"MS Gothic", "IPAGothic"},        {"MS PGothic", "IPAPGothic"},
    {"MS Mincho", "IPAMincho"},     {"MS PMincho", "IPAPMincho"},
};

// UTF-8 is what both kAliases and fontconfig compare, so the Shift-JIS field is converted before
// either sees it.
std::string FaceUtf8(const LOGFONTA& font) {
  return sjis::ToUtf8(sjis::FieldText(font.lfFaceName, LF_FACESIZE));
}

const char* AliasFamily(const std::string& utf8Name) {
  for (const FaceAlias& a : kAliases) {
    if (utf8Name == a.name) return a.family;
  }
  return nullptr;
}

// The Unicode code point of a Shift-JIS character code.
u32 CodePoint(u32 code) {
  char bytes[2];
  std::size_t n = 0;
  if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code & 0xFF);
  const std::string u = sjis::ToUtf8(std::string_view(bytes, n));
  if (u.empty()) return '?';
  // The low six bits of a continuation byte; one past the end counts as 0, so a short sequence is
  // never read out of range.
  const auto b = [&](std::size_t i) { return i < u.size() ? static_cast<u8>(u[i]) & 0x3Fu : 0u; };
  const u8 c0 = static_cast<u8>(u[0]);
  if (c0 < 0x80) return c0;
  if (c0 < 0xE0) return ((c0 & 0x1Fu) << 6) | b(1);
  if (c0 < 0xF0) return ((c0 & 0x0Fu) << 12) | (b(1) << 6) | b(2);
  return ((c0 & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
}

// --- fontconfig and FreeType -----------------------------------------------------------------

struct FontFile {
  std::string path;
  int index = 0;
};

// The file of the installed face that best serves a family name, preferring Japanese faces.
FontFile MatchFamily(const std::string& family) {
  FontFile out;
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // The string belongs to the match, so it has to be copied before FcPatternDestroy.
      out.path = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return out;
}

FontFile ResolveFace(const std::string& utf8Name) {
  const char* alias = AliasFamily(utf8Name);
  return MatchFamily(alias ? alias : utf8Name);
}

// Set up once, on first use, and kept for the life of the process. Null when FreeType fails to
// start, which leaves each OpenFace without a face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

// A face file opened once and kept: every font of it (each size and weight) shares the parsed
// face and has a size object of its own.
class OpenFace {
 public:
  explicit OpenFace(const FontFile& file) {
    if (!Library() || file.path.empty()) return;
    if (FT_New_Face(Library(), file.path.c_str(), file.index, &m_face) != 0) m_face = nullptr;
  }
  ~OpenFace() {
    if (m_face) FT_Done_Face(m_face);
  }
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;
  // Null when the file could not be opened; FreeTypeFace::Load turns that into a failed request.
  FT_Face Get() const { return m_face; }

 private:
  FT_Face m_face = nullptr;
};

// One requested size and weight of a shared face. Load has to succeed before Metrics or Render
// mean anything, and the FT_Face has to outlive this object, since FT_Done_Face also frees the
// sizes made from it.
class FreeTypeFace : public GlyphFace {
 public:
  ~FreeTypeFace() override {
    if (m_size) FT_Done_Size(m_size);
  }

  bool Load(FT_Face face, const LOGFONTA& font) {
    if (!face || FT_New_Size(face, &m_size) != 0) {
      // Keeps the destructor from releasing a size that was never made.
      m_size = nullptr;
      return false;
    }
    m_face = face;
    // FT_Set_Char_Size below changes whichever size is active on the face, so without this it
    // would resize another font.
    FT_Activate_Size(m_size);
    // A face that is not scalable can report 0 units here, which would divide by zero below.
    const i32 upem = m_face->units_per_EM > 0 ? m_face->units_per_EM : 2048;
    i32 winAscent = m_face->ascender;
    // FreeType gives the descender as a negative number below the baseline; here it is a positive
    // distance, like usWinDescent.
    i32 winDescent = -m_face->descender;
    // The Windows ascent and descent replace the face's general ones when the OS/2 table has them.
    // Version 0xFFFF is FreeType's mark for a missing table.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    const i32 units = std::max(1, winAscent + winDescent);
    i64 em26;  // em in 1/64 pixel
    // A positive height is the whole cell, so the em is scaled down by upem / units. With ascent
    // 1000, descent 250, upem 1000 and a cell of 20, em26 is 20 * 64 * 1000 / 1250 = 1024, an em
    // of 16 pixels. The ascent rounds to 16, and the descent takes the remaining 4 so that the two
    // always add up to the cell.
    if (font.lfHeight >= 0) {
      const i32 cell = font.lfHeight > 0 ? font.lfHeight : kDefaultHeight;
      em26 = static_cast<i64>(cell) * 64 * upem / units;
      m_metrics.ascent =
          static_cast<i32>((static_cast<i64>(winAscent) * cell * 2 + units) / (2 * units));
      m_metrics.descent = cell - m_metrics.ascent;
    } else {
      // Here the em is given, and ascent and descent are each rounded to the nearest pixel. With
      // the same face and -16, they come to 16 and 4, a cell of 20.
      const i32 em = -font.lfHeight;
      em26 = static_cast<i64>(em) * 64;
      m_metrics.ascent =
          static_cast<i32>((static_cast<i64>(winAscent) * em * 2 + upem) / (2 * upem));
      m_metrics.descent =
          static_cast<i32>((static_cast<i64>(winDescent) * em * 2 + upem) / (2 * upem));
    }
    // At 72 dpi a point is a pixel, so em26 passes through unchanged; width 0 means the same as
    // the height. The floor of 64 keeps the em at one pixel or more.
    if (FT_Set_Char_Size(m_face, 0, std::max<i64>(em26, 64), 72, 72) != 0) return false;
    const bool faceIsBold = (m_face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    if (font.lfWeight >= kSyntheticBoldFrom && !faceIsBold) {
      // Synthetic bold thickens strokes sideways by about a 24th of the em, at least 1 pixel.
      m_boldStrength = std::max<i64>(64, em26 / 24);
    }
    return true;
  }

  FontMetrics Metrics() const override { return m_metrics; }

  bool Render(u32 code, GlyphBitmap* glyph) override {
    *glyph = GlyphBitmap{};
    // Other fonts share this face and may have left their own size active; without this call the
    // glyph would come out in that size.
    FT_Activate_Size(m_size);
    // A character the face lacks gives index 0, the face's own missing-character glyph, so it is
    // still drawn.
    const FT_UInt index = FT_Get_Char_Index(m_face, CodePoint(code));
    if (FT_Load_Glyph(m_face, index, FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot slot = m_face->glyph;
    i64 advance = slot->advance.x;
    // A glyph loaded as an embedded bitmap has no outline to thicken, so it keeps its own shape
    // and advance. For an outline the advance grows by the same amount as the strokes, or bold
    // letters would crowd each other.
    if (m_boldStrength > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_EmboldenXY(&slot->outline, static_cast<FT_Pos>(m_boldStrength), 0);
      advance += m_boldStrength;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    glyph->width = static_cast<i32>(bm.width);
    glyph->height = static_cast<i32>(bm.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    // Rounds 1/64 pixels to the nearest whole pixel: 500 becomes (500 + 32) >> 6 = 8.
    glyph->advance = static_cast<i32>((advance + 32) >> 6);
    // The slot's bitmap is overwritten by the face's next load, so the pixels are copied out, one
    // byte each.
    glyph->bits.assign(static_cast<std::size_t>(glyph->width) * glyph->height, 0);
    for (i32 r = 0; r < glyph->height; ++r) {
      const u8* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
      for (i32 c = 0; c < glyph->width; ++c) {
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          // Eight pixels to a byte, leftmost in the highest bit: column 10 is byte 1, shifted
          // right by 5.
          glyph->bits[r * glyph->width + c] = (row[c >> 3] >> (7 - (c & 7))) & 1;
        } else {
          glyph->bits[r * glyph->width + c] = row[c] >= 128 ? 1 : 0;
        }
      }
    }
    return true;
  }

 private:
  FT_Face m_face = nullptr;  // shared, owned by the source
  FT_Size m_size = nullptr;
  FontMetrics m_metrics;
  // In 1/64 pixel; 0 means no thickening.
  i64 m_boldStrength = 0;
};

// Caches in two steps: a face name to its file, then a file and index to the opened face, so that
// different names resolving to one file share its FT_Face. Both maps grow without eviction, and
// CreateFontIndirectA calls Open under the registry's lock.
class FreeTypeSource : public GlyphSource {
 public:
  std::unique_ptr<GlyphFace> Open(const LOGFONTA& font) override {
    const std::string name = FaceUtf8(font);
    auto it = m_files.find(name);
    if (it == m_files.end()) it = m_files.emplace(name, ResolveFace(name)).first;
    const FontFile& file = it->second;
    std::unique_ptr<OpenFace>& open = m_faces[{file.path, file.index}];
    if (!open) open = std::make_unique<OpenFace>(file);
    auto face = std::make_unique<FreeTypeFace>();
    if (!face->Load(open->Get(), font)) return nullptr;
    return face;
  }

 private:
  std::map<std::string, FontFile> m_files;
  std::map<std::pair<std::string, int>, std::unique_ptr<OpenFace>> m_faces;
};

}  // namespace

// --- fonts ---------------------------------------------------------------------------------

// A font, interned by its request. It is held from each CreateFontIndirectA to its DeleteObject;
// one that nothing holds is kept for the next request of it, among the last kKeptFonts released.
class Font {
 public:
  Font(std::unique_ptr<GlyphFace> face, std::string key, u64 id)
      : m_face(std::move(face)), m_key(std::move(key)), m_id(id) {
    m_metrics = m_face->Metrics();
  }
  const FontMetrics& Metrics() const { return m_metrics; }
  const std::string& Key() const { return m_key; }
  u64 Id() const { return m_id; }

  // The glyph of a character, rendered on first use. An empty glyph when the face has none. The
  // rendered glyphs are kept up to kGlyphBytes of bits and then forgotten together: a page needs
  // far fewer, and the characters of a text repeat.
  const GlyphBitmap& Glyph(u32 code) const {
    // A failed render is cached too, as an empty glyph with no advance, so it is not tried again
    // while it stays cached. The reference returned holds until a later call clears the cache;
    // callers finish with one glyph before asking for the next.
    auto it = m_glyphs.find(code);
    if (it == m_glyphs.end()) {
      GlyphBitmap g;
      if (!m_face->Render(code, &g)) g = GlyphBitmap{};
      if (m_glyphBytes + g.bits.size() > kGlyphBytes) {
        m_glyphs.clear();
        m_glyphBytes = 0;
      }
      m_glyphBytes += g.bits.size();
      it = m_glyphs.emplace(code, std::move(g)).first;
    }
    return it->second;
  }

  // 4 MiB at a byte per pixel: 4096 glyphs of 32 by 32.
  static constexpr std::size_t kGlyphBytes = 4 << 20;

  u32 holds = 0;
  std::list<Font*>::iterator released;  // its place among the released fonts while holds is 0

 private:
  std::unique_ptr<GlyphFace> m_face;
  std::string m_key;
  u64 m_id;
  FontMetrics m_metrics;
  // Mutable because callers hold fonts as pointers to const. Glyph changes the cache, so it is
  // called with the registry's lock held.
  mutable std::unordered_map<u32, GlyphBitmap> m_glyphs;
  mutable std::size_t m_glyphBytes = 0;
};

namespace {

// Released fonts kept for their next request: the game's few fonts (a face in two or three
// sizes and weights) are made again and again and stay, while a stream of new face names (only
// a fuzzer makes one) costs no more than this many fonts.
constexpr std::size_t kKeptFonts = 16;

// A font in `fonts` is on the `released` list exactly while its hold count is 0. Hold and Release
// keep that rule, and the functions below take `lock` before they use the fonts.
struct FontRegistry {
  std::mutex lock;
  GlyphSource* injected = nullptr;
  // Declared before the fonts so that it is destroyed after them: their sizes have to be released
  // while the shared faces are still open.
  FreeTypeSource freeType;
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
  std::list<Font*> released;  // least recently released first
  u64 lastId = 0;
  // Fonts of a replaced source stay alive (callers may still hold them) but are no longer found.
  std::vector<std::unique_ptr<Font>> retired;

  GlyphSource& Source() { return injected ? *injected : freeType; }

  // For fonts already in the table. A new font has no place on the released list to erase, so
  // CreateFontIndirectA sets its first hold directly.
  Font* Hold(Font* font) {
    if (font->holds++ == 0) released.erase(font->released);
    return font;
  }
  // Called once the count has reached 0. The seventeenth font on the list pushes out the one at
  // the front, which is destroyed along with its glyphs; the font just released is at the back and
  // stays.
  void Release(Font* font) {
    font->released = released.insert(released.end(), font);
    if (released.size() <= kKeptFonts) return;
    Font* oldest = released.front();
    released.pop_front();
    fonts.erase(oldest->Key());
  }
};

FontRegistry& Registry() {
  static FontRegistry registry;
  return registry;
}

// Only face name, height and weight tell requests apart; two that differ in italic or underline
// alone get the same font. The numbers go in as raw bytes, since the key never leaves the process.
std::string FontKey(const LOGFONTA& f) {
  std::string key(sjis::FieldText(f.lfFaceName, LF_FACESIZE));
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(&f.lfHeight), sizeof f.lfHeight);
  key.append(reinterpret_cast<const char*>(&f.lfWeight), sizeof f.lfWeight);
  return key;
}

// Calls fn(code, bytes) for each character of at most `length` bytes, stopping at a NUL (also
// one that follows a lead byte: half a character is not drawn).
template <typename Fn>
void ForEachChar(const char* text, i32 length, Fn fn) {
  for (i32 i = 0; i < length && text[i] != '\0';) {
    const u8 c = static_cast<u8>(text[i]);
    // The bytes 82 A0 41 give fn(0x82A0) and then fn(0x41).
    if (sjis::IsLead(c)) {
      if (i + 1 >= length || text[i + 1] == '\0') return;
      fn((static_cast<u32>(c) << 8) | static_cast<u8>(text[i + 1]));
      i += 2;
    } else {
      fn(c);
      i += 1;
    }
  }
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty target is replaced, not widened: a fresh RECT of zeros would otherwise pull the box out
// to (0, 0).
void Unite(RECT* into, const RECT& r) {
  if (Empty(r)) return;
  if (Empty(*into)) {
    *into = r;
    return;
  }
  into->left = std::min(into->left, r.left);
  into->top = std::min(into->top, r.top);
  into->right = std::max(into->right, r.right);
  into->bottom = std::max(into->bottom, r.bottom);
}

// Copies the set pixels of a glyph whose top-left corner is (x0, y0), clipped to the picture. With
// x0 = -3, a glyph 10 wide and a map 5 wide, c0 is 3 and c1 is 8, so columns 3 to 7 land on 0 to
// 4. The bounds grow by the clipped box, whether or not its pixels are set. kBytes has to match
// the map's format.
template <int kBytes>
void PutGlyph(TextDC* dc, i32 x0, i32 y0, const GlyphBitmap& g, const u8* pixel) {
  const PixelMap& map = dc->map;
  const i32 c0 = std::max(0, -x0);
  const i32 c1 = std::min(g.width, map.width - x0);
  const i32 r0 = std::max(0, -y0);
  const i32 r1 = std::min(g.height, map.height - y0);
  if (dc->accumulateBounds && c0 < c1 && r0 < r1) {
    Unite(&dc->bounds, RECT{x0 + c0, y0 + r0, x0 + c1, y0 + r1});
  }
  for (i32 r = r0; r < r1; ++r) {
    const u8* src = g.bits.data() + static_cast<std::size_t>(r) * g.width;
    u8* dst = map.Row(y0 + r) + static_cast<std::ptrdiff_t>(x0) * kBytes;
    for (i32 c = c0; c < c1; ++c) {
      if (src[c]) std::memcpy(dst + c * kBytes, pixel, kBytes);
    }
  }
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* request) {
  if (!request) return nullptr;
  LOGFONTA f = *request;
  // Done before the key is built, so that weights 0 and 400 share one font.
  if (f.lfWeight <= 0) f.lfWeight = FW_NORMAL;
  FontRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.lock);
  std::string key = FontKey(f);
  auto it = reg.fonts.find(key);
  if (it != reg.fonts.end()) return reg.Hold(it->second.get());
  std::unique_ptr<GlyphFace> face = reg.Source().Open(f);
  if (!face) return nullptr;
  // Ids start at 1, which leaves 0 for FontId to answer when there is no font.
  auto font = std::make_unique<Font>(std::move(face), key, ++reg.lastId);
  font->holds = 1;
  return reg.fonts.emplace(std::move(key), std::move(font)).first->second.get();
}

bool DeleteObject(HFONT font) {
  if (!font) return false;
  FontRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.lock);
  auto it = reg.fonts.find(font->Key());
  // A font of a replaced source is no longer the registry's to free.
  if (it == reg.fonts.end() || it->second.get() != font) return true;
  // A kept font that nothing holds; counting down from 0 would wrap the unsigned count.
  if (font->holds == 0) return false;
  if (--it->second->holds == 0) reg.Release(it->second.get());
  return true;
}

u64 FontId(HFONT font) { return font ? font->Id() : 0; }

// Selecting does not count as a hold, so the font has to stay held by its creator for as long as
// it is selected.
HFONT SelectObject(TextDC* dc, HFONT font) {
  const HFONT old = dc->font;
  dc->font = font;
  return old;
}

// The mode is only stored and handed back; TextOutA does not read it.
int SetBkMode(TextDC* dc, int mode) {
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetTextColor(TextDC* dc, COLORREF color) {
  const COLORREF old = dc->textColor;
  dc->textColor = color;
  return old;
}

bool TextOutA(TextDC* dc, i32 x, i32 y, const char* text, i32 length) {
  if (!dc || !dc->font || !text) return false;
  const PixelMap& map = dc->map;
  const int bpp = BytesPerPixel(map.format);
  // A context without pixels counts as success, and its bounds stay as they were.
  if (!map.bits || bpp == 0) return true;
  u8 pixel[4] = {};
  const COLORREF c = dc->textColor;
  // Unpacks 0x00BBGGRR once for the whole text: RGB(255, 128, 0) is 0x0080FF and becomes blue 0,
  // green 128, red 255.
  WritePixel(pixel, map.format,
             Bgr{static_cast<u8>(c >> 16), static_cast<u8>(c >> 8), static_cast<u8>(c)});
  // Held for the whole text, because Glyph may render through a shared face and change the cache.
  std::lock_guard<std::mutex> guard(Registry().lock);
  const Font& font = *dc->font;
  const i32 baseline = y + font.Metrics().ascent;
  i32 pen = x;
  ForEachChar(text, length, [&](u32 code) {
    const GlyphBitmap& g = font.Glyph(code);
    // The pen moves by advances alone; a glyph's `left` shifts only that glyph and may put it left
    // of the pen.
    const i32 gx = pen + g.left;
    const i32 gy = baseline - g.top;
    switch (bpp) {
      case 2:
        PutGlyph<2>(dc, gx, gy, g, pixel);
        break;
      case 3:
        PutGlyph<3>(dc, gx, gy, g, pixel);
        break;
      default:
        PutGlyph<4>(dc, gx, gy, g, pixel);
        break;
    }
    pen += g.advance;
  });
  return true;
}

// Sums the same advances that move the pen in TextOutA, so the width is where the pen would end.
// No picture is needed, and the glyphs rendered here are then ready for drawing.
bool GetTextExtentPoint32A(const TextDC* dc, const char* text, i32 length, SIZE* size) {
  if (!dc || !dc->font || !text || !size) return false;
  std::lock_guard<std::mutex> guard(Registry().lock);
  const Font& font = *dc->font;
  i32 width = 0;
  ForEachChar(text, length, [&](u32 code) { width += font.Glyph(code).advance; });
  size->cx = width;
  size->cy = font.Metrics().ascent + font.Metrics().descent;
  return true;
}

u32 SetBoundsRect(TextDC* dc, const RECT* rect, u32 flags) {
  // Read before the flags take effect, since the answer describes the earlier bounds.
  const u32 previous = Empty(dc->bounds) ? DCB_RESET : DCB_SET;
  if (flags & DCB_ENABLE) dc->accumulateBounds = true;
  if (flags & DCB_DISABLE) dc->accumulateBounds = false;
  // The reset comes before the accumulation, so DCB_SET, which is both flags, replaces the bounds
  // with `rect`.
  if (flags & DCB_RESET) dc->bounds = RECT{};
  if ((flags & DCB_ACCUMULATE) && rect) Unite(&dc->bounds, *rect);
  return previous;
}

u32 GetBoundsRect(TextDC* dc, RECT* rect, u32 flags) {
  const u32 state = Empty(dc->bounds) ? DCB_RESET : DCB_SET;
  // Copied out before a reset can empty it.
  if (rect) *rect = dc->bounds;
  if (flags & DCB_RESET) dc->bounds = RECT{};
  return state;
}

// The source is not owned and has to stay valid until it is replaced. Fonts move to `retired`
// instead of being destroyed, so old pointers still point at live objects, and DeleteObject leaves
// them alone. lastId runs on, so an id is not reused.
void SetGlyphSource(GlyphSource* source) {
  FontRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.lock);
  reg.injected = source;
  for (auto& [key, font] : reg.fonts) reg.retired.push_back(std::move(font));
  reg.fonts.clear();
  reg.released.clear();
}

// Asks fontconfig afresh each time, past the source's caches and without the registry's lock.
std::string ResolveFontFile(const std::string& sjisFaceName) {
  return ResolveFace(sjis::ToUtf8(sjisFaceName)).path;
}

std::vector<std::string> EnumJapaneseFontFamilies() {
  std::vector<std::string> names;
  std::vector<std::string> families;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family) {
        families.emplace_back(reinterpret_cast<const char*>(family));
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(families.begin(), families.end());
  // Each style of a family is listed on its own, so names repeat; unique drops only neighbours,
  // hence the sort before it.
  families.erase(std::unique(families.begin(), families.end()), families.end());
  for (const FaceAlias& a : kAliases) {
    const bool installed = std::find(families.begin(), families.end(), a.family) != families.end();
    // A first byte of 0x80 or more marks the Japanese spellings; the ASCII aliases are left out.
    if (installed && static_cast<u8>(a.name[0]) >= 0x80) names.push_back(sjis::FromUtf8(a.name));
  }
  for (const std::string& f : families) names.push_back(sjis::FromUtf8(f));
  return names;
}

void EnumFontFamiliesA(const std::function<int(const LOGFONTA& font, u32 fontType)>& proc) {
  for (const std::string& name : EnumJapaneseFontFamilies()) {
    // Fresh for each family, with height and weight 0, which CreateFontIndirectA takes as the
    // default 16 pixels and weight 400.
    LOGFONTA font;
    font.lfCharSet = SHIFTJIS_CHARSET;
    sjis::CopyField(font.lfFaceName, sizeof font.lfFaceName, name);
    if (proc(font, TRUETYPE_FONTTYPE) == 0) return;
  }
}

}  // namespace plat
