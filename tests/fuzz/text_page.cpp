// Message text from outside (script text, the face name of the settings) through layout and
// every way of drawing it: a page into a text panel, strings into layers and opaque images, and
// text onto a device context, in the screen format the input picks.
//   byte 0: screen format (0, 555, 565, 888, 8888 by value % 5); byte 1: AntiAlias, Outline,
//   Shadow, Bold bits; bytes 2, 3: cell width and height added to 0..63; bytes 4, 5: signed x, y
//   of the strings; then the face name up to a NUL, then the text.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "adv/text/message_text.h"
#include "adv/text/page_resume.h"
#include "engine/direct_draw_manager.h"
#include "engine/direct_draw_surface.h"

namespace {

constexpr u32 kFormats[] = {0, 555, 565, 888, 8888};

// What one screen format draws with, made once: the font's colour buffer takes the format it is
// made under, and making a font or an image costs more than drawing a page.
struct Screen {
  CFontDraw font;
  CDirectDrawSurface panel, opaque;
  Screen() { font.Init(); }
};

// The display takes the screen's format when it is made, so it is made again only when the
// format changes. That empties the registry, and the images are then made anew; an input in the
// format of the one before clears them in place, as a load does.
void UseFormat(u32 format) {
  static u32 current = ~0u;
  if (format != current) {
    current = format;
    g_DirectDrawManager.Init(nullptr, 0, format == 0 ? 1 : 0);
  }
  g_DirectDrawManager.SetPixelFormat(format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const std::size_t formatIndex = data[0] % std::size(kFormats);
  const u32 format = kFormats[formatIndex];
  plat::ScopedScreenPixelFormat screenFormat(format == 0 ? plat::kFormat8888 : format);
  UseFormat(format);
  static Screen* screens[std::size(kFormats)] = {};
  if (!screens[formatIndex]) screens[formatIndex] = new Screen;
  Screen& screen = *screens[formatIndex];

  static SystemData* const system = new SystemData;
  std::memset(system, 0, sizeof *system);
  system->AntiAlias = data[1] & 1;
  system->Outline = (data[1] >> 1) & 1;
  system->Shadow = (data[1] >> 2) & 1;
  system->Bold = (data[1] >> 3) & 1;
  const i32 w = data[2] % 64, h = data[3] % 64;
  const i32 x = static_cast<int8_t>(data[4]), y = static_cast<int8_t>(data[5]);
  const char* rest = reinterpret_cast<const char*>(data + 6);
  const std::size_t restSize = size - 6;
  const std::size_t faceEnd = strnlen(rest, restSize);
  std::memcpy(system->FontName, rest, std::min(faceEnd, sizeof system->FontName));
  const std::string text(rest + std::min(faceEnd + 1, restSize), rest + restSize);

  // Each input sets what the drawing below reads.
  CFontDraw& font = screen.font;
  font.SetMode(0);
  font.SetPos(0, 0);
  CIconTable icons;
  icons.Add("heart", "heart.bmp");
  CIconPictures pictures;
  MessageDrawContext context;
  context.font = &font;
  context.system = system;
  context.icons = &icons;
  context.iconPictures = &pictures;

  static MessageWindow* const window = new MessageWindow;
  std::memset(window, 0, sizeof *window);
  ClearWindowText(*window);
  WindowStyle style;
  std::memset(&style, 0, sizeof style);
  style.charWidth = w;
  style.charHeight = h;
  PageResume resume;
  AddWindowText(*window, 0, style, text, kScreenTextRect, icons, *system, resume);

  CDirectDrawSurface& panel = screen.panel;
  CDirectDrawSurface& opaque = screen.opaque;
  if (panel.Recreate(160, 100, plat::DDSCAPS_SYSTEMMEMORY) != 0) return 0;
  if (opaque.Recreate(160, 100, plat::DDSCAPS_SYSTEMMEMORY) != 0) return 0;
  DrawPageInto(context, &panel, *window, x, y, 1);
  DrawString(context, &panel, text.c_str(), x, y, w, h, 255, 255, 255, 0);
  DrawString22(context, &opaque, text.c_str(), x, y, 255, 255, 255, 0);
  // Each glyph drawn onto a device context goes through the GDI emulation pixel by pixel: a few
  // glyphs reach every path of it (two double-byte or four single-byte ones, or a mix), a long
  // text only adds time.
  const std::string dcText = text.substr(0, 4);
  plat::DeviceContext dc;
  if (opaque.GetDC(&dc) == 0) {
    for (int mode : {0, 2, 3, 4}) {
      font.SetMode(mode);
      font.SetPos(x, y);
      font.DrawToDC(&dc, dcText.c_str());
    }
    opaque.ReleaseDC(dc);
  }
  return 0;
}
