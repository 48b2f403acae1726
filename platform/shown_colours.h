#pragma once
// The colours a picture shows in the game window. The window's presenter widens 16-bit pixels
// (555, 565) to 8 bits a channel in its own way, which is not ReadPixel's shift: pictures saved
// through here match a screenshot of the window.
#include "platform/surface.h"

namespace plat {

// Row y of the picture as R, G, B bytes, width × 3 of them.
void ShownRow(const PixelMap& picture, i32 y, u8* rgb);

}  // namespace plat
