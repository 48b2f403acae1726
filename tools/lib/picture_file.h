#pragma once
// Pictures as the img tool reads them: BMP files through the game's own loader into surfaces of a
// screen format, and what the game window shows of them.
#include <string>

#include "engine/direct_draw_surface.h"
#include "platform/png_file.h"

namespace tools {

// Sets up the surface manager the way the program does for a screen of this format (0: the DIB
// surfaces of a screen without DirectDraw).
void SetUpScreen(u32 format);
// Empty, or why the picture cannot be loaded. Its sides are checked from its header before
// anything else is read: a huge picture is refused at once, not after gigabytes.
std::string LoadPicture(CDirectDrawSurface& s, const std::string& path);
// The picture's pixels as the window shows them, with its alpha plane when it has one.
plat::PngImage ShownPicture(CDirectDrawSurface& s);

}  // namespace tools
