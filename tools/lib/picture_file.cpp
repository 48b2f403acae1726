/*
 * Loads BMP files into game surfaces and turns them into PNG images. SetUpScreen gives the global
 * surface manager its pixel format, LoadPicture checks a file's header before the surface loads
 * it, and ShownPicture converts the surface row by row.
 */
#include "tools/lib/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "engine/dib.h"
#include "engine/direct_draw_manager.h"
#include "platform/file.h"
#include "platform/shown_colours.h"
#include "platform/sjis.h"
#include "tools/lib/cli.h"

namespace tools {

void SetUpScreen(u32 format) {
  if (format != 0) plat::SetScreenPixelFormat(format);
  g_DirectDrawManager.Init(nullptr, 0, format == 0 ? 1 : 0);
  u32 code = 0;
  // Without a DirectDraw object the code stays 0.
  if (plat::DirectDraw* dd = g_DirectDrawManager.GetDirectDraw()) {
    plat::DDPIXELFORMAT pf;
    dd->GetDisplayPixelFormat(&pf);
    code = g_DirectDrawManager.ClassifyPixelFormat(&pf);
  }
  g_DirectDrawManager.SetPixelFormat(code);
}

// Every picture the game loads fits in a PNG.
static_assert(kMaxPictureSide <= plat::kPngMaxSide);

std::string LoadPicture(CDirectDrawSurface& s, const std::string& path) {
  errno = 0;
  plat::FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return "cannot read: " + ErrnoText();
  u8 head[kBmpHeaderSize];
  // A file too short for a whole header skips the size check and is left to the surface's own
  // loader to judge.
  if (std::fread(head, 1, sizeof(head), f.get()) == sizeof(head)) {
    if (const BmpSides sides = ReadBmpSides(head); !sides.Fit()) {
      return "a picture of " + std::to_string(sides.width) + "x" + std::to_string(sides.height) +
             " pixels, more than the " + std::to_string(kMaxPictureSide) + " a side the game loads";
    }
  }
  if (s.Load(sjis::FromHost(path), nullptr) != 0) return "not a BMP picture the game can load";
  return {};
}

plat::PngImage ShownPicture(CDirectDrawSurface& s) {
  const bool alpha = s.HasAlpha() != 0;
  plat::PngImage png;
  png.width = s.GetWidth();
  png.height = s.GetHeight();
  png.channels = alpha ? 4 : 3;
  png.data.resize(static_cast<std::size_t>(png.width) * png.height * png.channels);
  // The map refers to the locked pixels, so all rows are converted before Unlock.
  plat::PixelMap map{s.Lock(), png.width, png.height, s.GetPitch(), s.GetPixelFormat()};
  std::vector<u8> rgb(static_cast<std::size_t>(png.width) * 3);
  u8* out = png.data.data();
  for (i32 y = 0; y < png.height; ++y) {
    plat::ShownRow(map, y, rgb.data());
    for (i32 x = 0; x < png.width; ++x) {
      // copy_n returns the position after the three colour bytes, so `out` walks through the
      // image, with the alpha byte following each pixel when there is one.
      out = std::copy_n(&rgb[3 * static_cast<std::size_t>(x)], 3, out);
      if (alpha) *out++ = s.GetAlphaPlane().GetRow(y)[x];
    }
  }
  s.Unlock();
  return png;
}

}  // namespace tools
