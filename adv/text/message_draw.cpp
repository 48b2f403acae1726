/*
 * Draws message pages and single strings character by character, with the player's font, shadow,
 * outline and read-text settings. DrawMessagePage walks the laid-out cells of a window, while the
 * string functions go through DrawStringOn, which splits Shift-JIS text and advances x itself.
 * Both paths choose a colour with ReadColourOr, drop what does not pass Fits and end in
 * DrawCharacter, which sets up the shared font object anew for each character. Inline icons come
 * from CIconPictures, which loads each picture once.
 */
#include "adv/text/message_draw.h"

#include <algorithm>
#include <cstring>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/font_draw.h"
#include "adv/text/text_layer.h"
#include "platform/sjis.h"

namespace {

constexpr i32 kIconCell = 25;
constexpr i32 kRubySize = 7;

struct Rgb {
  i32 r, g, b;
};

bool Fits(CDirectDrawSurface* target, i32 x, i32 y, i32 w, i32 h) {
  // The comparison is strict: on a target 800 wide, a 22-wide cell at x = 778 ends at 800 and is
  // rejected.
  return x + w < target->GetWidth() && y + h < target->GetHeight();
}

Rgb ReadColourOr(const MessageDrawContext& c, Rgb colour, i32 readColour) {
  const SystemData& s = *c.system;
  // The read colour needs the caller's request, the player's setting and a callback that reports
  // the text as read; an empty callback counts as unread.
  if (readColour == 1 && s.ReadTextColorOn == 1 && c.isCurrentRead && c.isCurrentRead()) {
    return {s.ReadTextColor[0], s.ReadTextColor[1], s.ReadTextColor[2]};
  }
  return colour;
}

// One character at (x, y) in the cell size (w, h): the black shadow copy first when asked for
// and set, then the character itself.
void DrawCharacter(const MessageDrawContext& c, CDirectDrawSurface* target, const char* ch, i32 x,
                   i32 y, i32 w, i32 h, Rgb colour, bool withShadow, bool layer) {
  CFontDraw& font = *c.font;
  const SystemData& s = *c.system;
  // The extra zeroed byte terminates a name that fills FontName completely.
  char face[sizeof s.FontName + 1] = {};
  std::memcpy(face, s.FontName, sizeof s.FontName);
  font.SetFaceName(face);
  font.SetSize(w, h);
  auto draw = [&] { layer ? font.DrawToLayer(target, ch) : font.DrawToSurface(target, ch); };
  if (withShadow && s.Shadow) {
    // The shadow goes down first, two pixels right and down, so the character covers it. Its mode
    // follows anti-aliasing alone and ignores the outline setting.
    font.SetColor(0, 0, 0);
    font.SetMode(s.AntiAlias ? 2 : 0);
    font.SetPos(x + 2, y + 2);
    draw();
  }
  font.SetColor(colour.r, colour.g, colour.b);
  font.SetMode(TextMode(s));
  font.SetPos(x, y);
  draw();
}

void DrawIcon(const MessageDrawContext& c, CDirectDrawSurface* target, const TextCell& cell, i32 x,
              i32 y) {
  char name[32] = {};
  if (!c.icons || !c.iconPictures || !c.icons->GetValue(cell.iconRow, name)) return;
  CDirectDrawSurface* picture = c.iconPictures->Get(name, c.pictures);
  // The scale is in 1024ths of the 25-pixel icon cell: width 25 gives 1024, width 22 gives 22 ×
  // 1024 / 25 = 901.
  if (picture) target->ZoomAlphaBlt(x, y, picture, cell.width * 1024 / kIconCell);
}

// Calls draw(bytes, wide) for each character of a NUL-terminated Shift-JIS text; a lead byte
// followed by the NUL ends the text.
template <typename Fn>
void ForEachCharacter(const char* text, Fn draw) {
  for (const char* p = text; *p != '\0';) {
    char ch[3] = {p[0], '\0', '\0'};
    const bool wide = sjis::IsLead(*p);
    if (wide) {
      if (p[1] == '\0') return;
      ch[1] = p[1];
    }
    draw(ch, wide);
    p += wide ? 2 : 1;
  }
}

}  // namespace

i32 TextMode(const SystemData& s) {
  // Both settings together have their own mode, so this test must come before the single ones.
  if (s.AntiAlias && s.Outline) return 4;
  if (s.AntiAlias) return 2;
  return s.Outline ? 3 : 0;
}

CDirectDrawSurface* CIconPictures::Get(const char* name, CArcFile* archive) {
  auto it = m_Pictures.find(name);
  if (it == m_Pictures.end()) {
    auto picture = std::make_unique<CDirectDrawSurface>();
    // A failed load is stored as null, so a missing picture is not looked for again at every draw.
    // The map keeps ownership of the surface returned.
    if (picture->Load(name, archive) != 0) picture.reset();
    it = m_Pictures.emplace(name, std::move(picture)).first;
  }
  return it->second.get();
}

void DrawMessagePage(const MessageDrawContext& c, CDirectDrawSurface* target,
                     const MessageWindow& window, i32 dx, i32 dy, i32 readColour) {
  if (!target) return;
  const SystemData& s = *c.system;
  c.font->SetWeight(static_cast<i32>(s.Bold) * 10);
  c.font->SetSize(22, 22);
  const bool speaker = window.speakerIndex >= 0 && window.speakerIndex < kSpeakerCount;
  const i32 cells = std::clamp(window.cellCount, 0, kMessageCells);
  for (i32 i = 0; i < cells; ++i) {
    const TextCell& cell = window.cells[i];
    Rgb colour{cell.color[0], cell.color[1], cell.color[2]};
    if (speaker && s.SpeakerTextColor == 1) {
      // Red is in the low byte: 0x000080FF gives red 255, green 128, blue 0.
      const u32 sc = s.SpeakerColors[window.speakerIndex];
      colour = {static_cast<i32>(sc & 0xFF), static_cast<i32>((sc >> 8) & 0xFF),
                static_cast<i32>((sc >> 16) & 0xFF)};
    }
    // Applied last, so the read colour wins over the speaker's, which in turn has replaced the
    // cell's own.
    colour = ReadColourOr(c, colour, readColour);
    const i32 x = cell.x + dx, y = cell.y + dy;
    // Skips only this cell, since each has its own position and later ones may still fit.
    if (!Fits(target, x, y, cell.width, cell.height)) continue;
    // A line break takes a cell but has nothing to draw.
    if (cell.ch[0] == '\n' && cell.ch[1] == '\0') continue;
    if (cell.icon) {
      DrawIcon(c, target, cell, x, y);
      continue;
    }
    char ch[3] = {cell.ch[0], cell.ch[1], '\0'};
    DrawCharacter(c, target, ch, x, y, cell.width, cell.height, colour, true, true);
  }
  const i32 rubies = std::clamp(window.rubyCellCount, 0, kRubyCells);
  for (i32 i = 0; i < rubies; ++i) {
    const TextCell& cell = window.rubyCells[i];
    const i32 x = cell.x + dx, y = cell.y + dy;
    if (!Fits(target, x, y, cell.width, cell.height)) continue;
    char ch[3] = {cell.ch[0], cell.ch[1], '\0'};
    // Ruby is always white, without shadow or read colour, and drawn at size 7 whatever the cell's
    // size; the cell's size counts only in the Fits test.
    DrawCharacter(c, target, ch, x, y, kRubySize, kRubySize, {255, 255, 255}, false, true);
  }
}

int DrawPageInto(const MessageDrawContext& c, CDirectDrawSurface* target,
                 const MessageWindow& window, i32 dx, i32 dy, i32 readColour) {
  if (!target) return 0;
  // DrawMessagePage only adds to the layer, so the previous page must be cleared first.
  ClearLayerImage(target);
  DrawMessagePage(c, target, window, dx, dy, readColour);
  return 1;
}

namespace {

void DrawStringOn(const MessageDrawContext& c, CDirectDrawSurface* target, const char* text, i32 x,
                  i32 y, i32 w, i32 h, Rgb colour, i32 readColour, bool layer) {
  c.font->SetWeight(static_cast<i32>(c.system->Bold) * 10);
  colour = ReadColourOr(c, colour, readColour);
  ForEachCharacter(text, [&](const char* ch, bool wide) {
    // x does not advance after a misfit, so every later character fails the same test and the rest
    // of the string is dropped.
    if (!Fits(target, x, y, w, h)) return;
    DrawCharacter(c, target, ch, x, y, w, h, colour, true, layer);
    // Single-byte characters advance half a cell: at w = 22, a wide one moves x by 22 and a narrow
    // one by 11.
    x += wide ? w : w / 2;
  });
}

}  // namespace

void DrawString(const MessageDrawContext& c, CDirectDrawSurface* target, const char* text, i32 x,
                i32 y, i32 w, i32 h, i32 r, i32 g, i32 b, i32 readColour) {
  DrawStringOn(c, target, text, x, y, w, h, {r, g, b}, readColour, true);
}

void DrawStringChecked(const MessageDrawContext& c, CDirectDrawSurface* target, const char* text,
                       i32 x, i32 y, i32 w, i32 h, i32 r, i32 g, i32 b, i32 readColour) {
  // DrawString reads the target's size for the first character, so null has to be stopped here.
  if (!target) return;
  DrawString(c, target, text, x, y, w, h, r, g, b, readColour);
}

void DrawNameString(const MessageDrawContext& c, CDirectDrawSurface* target, const char* text,
                    i32 x, i32 y, i32 r, i32 g, i32 b, i32 readColour) {
  DrawString(c, target, text, x, y, 22, 22, r, g, b, readColour);
}

void DrawString22(const MessageDrawContext& c, CDirectDrawSurface* target, const char* text, i32 x,
                  i32 y, i32 r, i32 g, i32 b, i32 readColour) {
  // Passing false for layer sends the characters through DrawToSurface, unlike the other string
  // functions, which use DrawToLayer.
  DrawStringOn(c, target, text, x, y, 22, 22, {r, g, b}, readColour, false);
}
