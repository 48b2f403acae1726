/*
 * Turns one row of a picture into R, G, B bytes, with 16-bit pixels widened by SDL to match the
 * window.
 */
#include <vector>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/shown_colours.h"

namespace plat {

// The caller provides room for three bytes per pixel at rgb.
void ShownRow(const PixelMap& picture, i32 y, u8* rgb) {
  const u8* row = picture.Row(y);
  const int bpp = BytesPerPixel(picture.format);
  if (picture.format != kFormat555 && picture.format != kFormat565) {
    for (i32 x = 0; x < picture.width; ++x, row += bpp, rgb += 3) {
      const Bgr c = ReadPixel(row, picture.format);
      rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
    }
    return;
  }
  // The same conversion the presenter's texture upload makes into the window's 32-bit format.
  std::vector<u32> wide(static_cast<std::size_t>(picture.width));
  // One row only, so the target pitch is just the row's own four bytes per pixel.
  SDL_ConvertPixels(picture.width, 1,
                    picture.format == kFormat565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                    row, picture.pitch, SDL_PIXELFORMAT_RGB888, wide.data(), picture.width * 4);
  // 0x00FF8000 becomes 255, 128, 0.
  for (u32 p : wide) {
    *rgb++ = static_cast<u8>(p >> 16);
    *rgb++ = static_cast<u8>(p >> 8);
    *rgb++ = static_cast<u8>(p);
  }
}

}  // namespace plat
