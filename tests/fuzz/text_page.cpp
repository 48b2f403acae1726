// Message text from outside (script text, the face name of the settings) through layout and
// every way of drawing it: a page into a text panel, strings into layers and opaque images, and
// text onto a device context, in the screen format the input picks.
//   byte 0: screen format (0, 555, 565, 888, 8888 by value % 5); byte 1: AntiAlias, Outline,
//   Shadow, Bold bits; bytes 2, 3: cell width and height added to 0..63; bytes 4, 5: signed x, y
//   of the strings; then the face name up to a NUL, then the text.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "adv/text/message_text.h"
#include "engine/direct_draw_manager.h"
#include "engine/direct_draw_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const u32 kFormats[] = {0, 555, 565, 888, 8888};
  const u32 format = kFormats[data[0] % 5];
  plat::ScopedScreenPixelFormat screen(format == 0 ? plat::kFormat8888 : format);
  g_DirectDrawManager.Init(nullptr, 0, format == 0 ? 1 : 0);
  g_DirectDrawManager.SetPixelFormat(format);

  auto system = std::make_unique<SystemData>();
  std::memset(system.get(), 0, sizeof *system);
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

  // One per screen format, made once: its colour buffer takes the format it is made under, and
  // making one (work images, buffers) costs more than drawing a page. Each input sets what the
  // drawing below reads.
  static std::unique_ptr<CFontDraw> fonts[std::size(kFormats)];
  std::unique_ptr<CFontDraw>& made = fonts[data[0] % std::size(kFormats)];
  if (!made) {
    made = std::make_unique<CFontDraw>();
    made->Init();
  }
  CFontDraw& font = *made;
  font.SetMode(0);
  font.SetPos(0, 0);
  CIconTable icons;
  icons.Add("heart", "heart.bmp");
  CIconPictures pictures;
  MessageDrawContext context;
  context.font = &font;
  context.system = system.get();
  context.icons = &icons;
  context.iconPictures = &pictures;

  auto window = std::make_unique<MessageWindow>();
  ClearWindowText(*window);
  WindowStyle style;
  std::memset(&style, 0, sizeof style);
  style.charWidth = w;
  style.charHeight = h;
  AddWindowText(*window, 0, style, text, kScreenTextRect, icons, *system);

  CDirectDrawSurface panel, opaque;
  if (panel.Create(160, 100, plat::DDSCAPS_SYSTEMMEMORY) != 0) return 0;
  if (opaque.Create(160, 100, plat::DDSCAPS_SYSTEMMEMORY) != 0) return 0;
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
  g_DirectDrawManager.ClearSurfaces();
  return 0;
}
